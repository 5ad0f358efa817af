#!/usr/bin/env bash
# Draws bitmap 101 of the toolbar library with ImageMagick: a strip of 13 images of 16 x 16 on
# magenta (the transparent colour). Image 9 is the toolbar's save button; images 4 to 8 serve the
# book panel's toolbar. The PNG is committed; run this again only to change the art.
set -euo pipefail
cd "$(dirname "$0")"
frames=()
for i in $(seq 0 12); do
  f=$(mktemp --suffix=.png)
  case $i in
    4) args=(-fill '#f2c14e' -stroke '#8a6500' -draw 'rectangle 1,4 14,13' -draw 'rectangle 1,2 6,4') ;;  # new folder
    5) args=(-stroke '#b00020' -strokewidth 2 -draw 'line 3,3 12,12' -draw 'line 12,3 3,12') ;;          # delete
    6) args=(-fill '#1f5fae' -stroke none -draw 'polygon 2,7 10,7 10,4 14,8 10,12 10,9 2,9') ;;           # move
    7) args=(-fill white -stroke '#333333' -draw 'rectangle 1,5 14,10' -draw 'line 4,6 4,9') ;;           # rename
    8) args=(-fill none -stroke '#0b7a1f' -strokewidth 2 -draw 'arc 3,3 12,12 30,330') ;;                  # refresh
    9) args=(-fill '#1f5fae' -stroke '#0d3463' -draw 'roundrectangle 1,1 12,14 2,2'
             -fill white -stroke none -draw 'rectangle 4,3 10,12'
             -fill '#e07000' -stroke '#803f00' -draw 'polygon 10,8 15,8 12.5,13') ;;                       # save
    *) args=(-fill '#7a9cc6' -stroke none -draw "circle 8,8 8,$((3 + i % 4))") ;;
  esac
  convert -size 16x16 xc:'#FF00FF' "${args[@]}" png24:"$f"
  frames+=("$f")
done
convert "${frames[@]}" +append png24:bitmap_101.png
rm -f "${frames[@]}"

# Bitmap 1003: the taskbar band's background, 1 x 22, white at the top into a light blue-grey,
# stretched over the band.
convert -size 1x22 gradient:'#ffffff'-'#b9c6d8' -alpha off -type TrueColor png24:bitmap_1003.png

# Cursor 1006: the taskbar band's 32 x 32 target-gesture cursor, hot spot at (15, 15): cross hairs
# over a blue ring.
convert -size 32x32 xc:none -fill none -stroke '#1f5fae' -strokewidth 2 \
        -draw 'circle 15,15 15,5' \
        -stroke '#0d3463' -strokewidth 1 -draw 'line 15,0 15,11' -draw 'line 15,19 15,31' \
        -draw 'line 0,15 11,15' -draw 'line 19,15 31,15' \
        -fill '#e07000' -stroke none -draw 'circle 15,15 16,15' png32:cursor_1006.png
