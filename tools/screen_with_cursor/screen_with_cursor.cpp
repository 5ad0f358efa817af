// screen_with_cursor OUT.png: the whole X screen with the pointer's current cursor image drawn
// in at its place (screen grabs leave the cursor out), for pictures a person looks at.
#include <QImage>
#include <QPainter>

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/Xfixes.h>

#include <cstdio>

// Grabs the root window into a QImage, paints the cursor over it and saves the result. Exit code 2
// means wrong usage, 1 a failed step.
int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: screen_with_cursor OUT.png\n");
    return 2;
  }
  Display* display = XOpenDisplay(nullptr);
  if (!display) {
    std::fprintf(stderr, "screen_with_cursor: no X display\n");
    return 1;
  }
  const Window root = DefaultRootWindow(display);
  XWindowAttributes attributes;
  XGetWindowAttributes(display, root, &attributes);
  XImage* grab = XGetImage(display, root, 0, 0, attributes.width, attributes.height, AllPlanes, ZPixmap);
  if (!grab) return 1;
  // Format_RGB32 expects 0xFF in the top byte, which the grab may leave zero, so it is set for
  // each pixel: 0x00102030 becomes 0xFF102030.
  QImage screen(attributes.width, attributes.height, QImage::Format_RGB32);
  for (int y = 0; y < attributes.height; ++y)
    for (int x = 0; x < attributes.width; ++x)
      screen.setPixel(x, y, static_cast<QRgb>(XGetPixel(grab, x, y)) | 0xFF000000u);
  XDestroyImage(grab);

  int eventBase = 0;
  int errorBase = 0;
  // Without the extension or a cursor image, the screen is still saved, just without a pointer.
  if (XFixesQueryExtension(display, &eventBase, &errorBase)) {
    if (XFixesCursorImage* cursor = XFixesGetCursorImage(display)) {
      // XFixes delivers premultiplied ARGB, one pixel per unsigned long. That can be 64 bits wide,
      // hence the copy pixel by pixel.
      QImage image(cursor->width, cursor->height, QImage::Format_ARGB32_Premultiplied);
      for (int y = 0; y < cursor->height; ++y)
        for (int x = 0; x < cursor->width; ++x)
          image.setPixel(x, y, static_cast<QRgb>(cursor->pixels[y * cursor->width + x]));
      QPainter painter(&screen);
      // x and y locate the hotspot, not the corner: a pointer at 100,50 with hotspot 4,2 is drawn
      // from 96,48.
      painter.drawImage(cursor->x - cursor->xhot, cursor->y - cursor->yhot, image);
      XFree(cursor);
    }
  }
  XCloseDisplay(display);
  return screen.save(QString::fromLocal8Bit(argv[1])) ? 0 : 1;
}
