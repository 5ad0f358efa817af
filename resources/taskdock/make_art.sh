#!/usr/bin/env bash
# Draws Taskdock's icons, bitmaps and cursor with ImageMagick. The PNGs are committed; run this
# again only to change the art. Files are named by their resource numbers.
set -euo pipefail
cd "$(dirname "$0")"

# the book drawn on every tray icon: blue cover, white pages
book=(-fill '#1f5fae' -stroke '#0d3463' -draw 'roundrectangle 1,1 12,14 2,2'
      -fill white -stroke none -draw 'rectangle 4,3 10,12'
      -stroke '#7a9cc6' -draw 'line 5,5 9,5' -draw 'line 5,7 9,7' -draw 'line 5,9 8,9')

# icon 128: application and tray icon
convert -size 16x16 xc:none "${book[@]}" -fill '#f2b705' -stroke '#8a6500' \
        -draw 'polygon 15,0 11,8 12,9' png32:icon_128.png
# icon 131: nothing left to do (green check)
convert -size 16x16 xc:none "${book[@]}" -stroke '#0b7a1f' -strokewidth 2 -fill none \
        -draw 'polyline 8,11 11,14 15,7' png32:icon_131.png
# icon 132: paused with tasks waiting (two orange bars)
convert -size 16x16 xc:none "${book[@]}" -fill '#e07000' -stroke '#803f00' \
        -draw 'rectangle 9,8 10,15' -draw 'rectangle 13,8 14,15' png32:icon_132.png

# bitmap 130: eight 16x16 animation frames side by side on magenta (the transparent colour):
# a ring of eight dots with the bright dot walking round.
frames=()
for i in 0 1 2 3 4 5 6 7; do
  args=()
  for d in 0 1 2 3 4 5 6 7; do
    x=$(awk -v d=$d 'BEGIN{printf "%d", 8 + 5.5*sin(d*3.14159265/4)}')
    y=$(awk -v d=$d 'BEGIN{printf "%d", 8 - 5.5*cos(d*3.14159265/4)}')
    if [ $d -eq $i ]; then colour='#1f5fae'; r=2;
    elif [ $(( (i - d + 8) % 8 )) -eq 1 ]; then colour='#5b8fd0'; r=2;
    else colour='#b9cbe3'; r=1; fi
    args+=(-fill "$colour" -draw "circle $x,$y $((x + r)),$y")
  done
  convert -size 16x16 xc:'#ff00ff' +antialias "${args[@]}" "frame_$i.png"
  frames+=("frame_$i.png")
done
convert "${frames[@]}" +append +repage -alpha off -type TrueColor png24:bitmap_130.png
rm -f "${frames[@]}"

# bitmap 134: the 24x30 drop tile; rows 0-5 are the grip strip used to move it
convert -size 24x30 gradient:'#eef4fb'-'#c9daf0' \
        -fill '#35608f' -draw 'rectangle 0,0 23,5' \
        -fill '#9fbbe0' -draw 'point 8,2' -draw 'point 11,2' -draw 'point 14,2' \
        -draw 'point 9,3' -draw 'point 12,3' -draw 'point 15,3' \
        -fill none -stroke '#35608f' -draw 'rectangle 0,0 23,29' \
        -alpha off -type TrueColor png24:bitmap_134.png

# cursor 1006: the 32x32 target-gesture cursor, hot spot in the centre (16,16)
convert -size 32x32 xc:none -fill none -stroke '#c0141e' -strokewidth 2 \
        -draw 'circle 16,16 16,6' -draw 'circle 16,16 16,12' \
        -stroke black -strokewidth 1 -draw 'line 16,1 16,9' -draw 'line 16,23 16,31' \
        -draw 'line 1,16 9,16' -draw 'line 23,16 31,16' \
        -fill '#c0141e' -stroke none -draw 'circle 16,16 17,16' png32:cursor_1006.png

# bitmap 129: the book tree's strip, thirteen 16x15 images side by side on magenta (the
# transparent colour): 0 book, 1 folder, 2 article, 3 recycle bin, 4 open book, 5 save (diskette),
# 6 new folder, 7 delete, 8 move, 9 the toolbar button, 10-12 blank.
folder=(-fill '#f2c14e' -stroke '#9a7310' -draw 'polygon 1,3 6,3 7,5 14,5 14,13 1,13')
page=(-fill white -stroke '#5a6b80' -draw 'polygon 3,0 10,0 13,3 13,14 3,14'
      -stroke '#8fa6c2' -draw 'line 5,5 11,5' -draw 'line 5,7 11,7' -draw 'line 5,9 11,9'
      -draw 'line 5,11 9,11')
tile() { convert -size 16x15 xc:'#ff00ff' +antialias "$@" "tile_$n.png"; tiles+=("tile_$n.png"); n=$((n + 1)); }
tiles=()
n=0
tile "${book[@]}"
tile "${folder[@]}"
tile "${page[@]}"
tile -fill '#9aa7b4' -stroke '#4a5561' -draw 'polygon 3,4 13,4 12,14 4,14' -draw 'rectangle 2,2 14,4' \
     -draw 'line 6,6 6,12' -draw 'line 8,6 8,12' -draw 'line 10,6 10,12'
tile "${book[@]}" -fill '#0b7a1f' -stroke none -draw 'polygon 9,9 15,9 12,14'
tile -fill '#3a5f8f' -stroke '#1d3048' -draw 'rectangle 1,1 14,14' -fill white -stroke none \
     -draw 'rectangle 4,2 11,6' -fill '#c9d3df' -draw 'rectangle 4,9 11,14'
tile "${folder[@]}" -fill '#0b7a1f' -stroke none -draw 'rectangle 10,6 11,13' -draw 'rectangle 7,9 14,10'
tile -stroke '#c0141e' -strokewidth 2 -fill none -draw 'line 3,3 12,12' -draw 'line 12,3 3,12'
tile "${folder[@]}" -fill '#1f5fae' -stroke none -draw 'polygon 6,8 11,8 11,6 15,10 11,14 11,12 6,12'
tile "${book[@]}" -fill '#f2b705' -stroke '#8a6500' -draw 'polygon 15,0 11,8 12,9'
tile
tile
tile
convert "${tiles[@]}" +append +repage -alpha off -type TrueColor png24:bitmap_129.png
rm -f "${tiles[@]}"
