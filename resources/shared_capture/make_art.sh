#!/usr/bin/env bash
# Draws the book tree's image strip and the password dialog's icon with ImageMagick. The PNGs are
# committed; run this again only to change the art.
set -euo pipefail
cd "$(dirname "$0")"

# The strip of the book tree (bitmap 129 of Taskdock, 101 of QuillboxExpress: the same strip):
# thirteen 16 x 15 images side by side on magenta, the transparent colour. 0 book, 1 folder,
# 2 article, 3 recycle bin, 4-8 the book panel's toolbar (open book, save web page, new folder,
# delete, move), 9 the toolbar button, 10-12 spare.
draw=(
  "-fill #1f5fae -stroke #0d3463 -draw 'roundrectangle 2,1 13,13 2,2' -fill white -stroke none -draw 'rectangle 5,3 11,11'"
  "-fill #f2c14e -stroke #9a7414 -draw 'rectangle 1,4 14,13' -draw 'rectangle 1,2 6,4'"
  "-fill white -stroke #5a6b7d -draw 'rectangle 3,1 12,13' -stroke #8fa3b8 -draw 'line 5,4 10,4' -draw 'line 5,7 10,7' -draw 'line 5,10 9,10'"
  "-fill #9aa7b4 -stroke #4a5561 -draw 'polygon 3,4 12,4 11,13 4,13' -draw 'rectangle 2,2 13,3'"
  "-fill #f7f3e8 -stroke #6b4f1d -draw 'polygon 1,3 7,2 8,4 8,13 7,12 1,13' -draw 'polygon 8,4 9,2 15,3 15,13 9,12 8,13' -stroke #b08a4a -draw 'line 3,6 6,5' -draw 'line 3,9 6,8' -draw 'line 10,5 13,6' -draw 'line 10,8 13,9'"
  "-fill white -stroke #5a6b7d -draw 'polygon 2,1 9,1 12,4 12,13 2,13' -fill #0b7a1f -stroke none -draw 'rectangle 10,5 12,10' -draw 'polygon 8,9 15,9 11.5,14'"
  "-fill #f2c14e -stroke #9a7414 -draw 'rectangle 1,4 11,13' -draw 'rectangle 1,2 5,4' -stroke #0b7a1f -strokewidth 2 -draw 'line 12,1 12,7' -draw 'line 9,4 15,4'"
  "-stroke #c0141e -strokewidth 2 -draw 'line 3,3 12,12' -draw 'line 12,3 3,12'"
  "-fill #f2c14e -stroke #9a7414 -draw 'rectangle 1,4 14,13' -draw 'rectangle 1,2 6,4' -fill #1f5fae -stroke none -draw 'polygon 4,7 9,7 9,5 13,8.5 9,12 9,10 4,10'"
  "-fill #1f5fae -stroke #0d3463 -draw 'roundrectangle 2,1 13,13 2,2' -fill #f2b705 -stroke #8a6500 -draw 'polygon 14,0 10,8 11,9'"
  "" "" "")
images=()
for i in "${!draw[@]}"; do
  eval "convert -size 16x15 xc:magenta +antialias ${draw[$i]//#/\\#} image_$i.png"
  images+=("image_$i.png")
done
convert "${images[@]}" +append +repage -alpha off -type TrueColor png24:bitmap_129.png
rm -f "${images[@]}"

# icon 1030: a padlock, beside the password prompt
convert -size 32x32 xc:none -fill none -stroke '#4a5561' -strokewidth 3 \
        -draw 'arc 9,3 23,19 180,360' -fill '#f2b705' -stroke '#8a6500' -strokewidth 1 \
        -draw 'roundrectangle 5,13 26,29 2,2' -fill '#4a5561' -stroke none \
        -draw 'circle 15,20 15,22' -draw 'rectangle 14,21 16,25' png32:icon_1030.png
