#!/usr/bin/env python3
"""Writes the benchmark's site into the folder given: blocking.html with 1,000 images of 32 x 32
(every other one an animated GIF, the rest single-image GIFs) and 20 Flash objects; hand.html, a
long standards-mode page; the GIF files."""
import os
import sys

site = sys.argv[1]
os.makedirs(site, exist_ok=True)


def gif(images):
    data = b'GIF89a\x01\x00\x01\x00\x80\x00\x00\xff\xff\xff\x00\x00\x00'
    if images > 1:
        data += b'\x21\xff\x0bNETSCAPE2.0\x03\x01\x00\x00\x00'
    for _ in range(images):
        data += b'\x21\xf9\x04\x04\x0a\x00\x00\x00'
        data += b'\x2c\x00\x00\x00\x00\x01\x00\x01\x00\x00\x02\x02\x44\x01\x00'
    return data + b';'


images = []
for i in range(1000):
    name = 'img%04d.gif' % i
    with open(os.path.join(site, name), 'wb') as out:
        out.write(gif(2 if i % 2 == 0 else 1))
    images.append('<img src="%s" width="32" height="32">' % name)
flash = ['<object classid="clsid:D27CDB6E-AE6D-11CF-96B8-444553540000" width="32" height="32">'
         '</object>' for _ in range(20)]
with open(os.path.join(site, 'blocking.html'), 'w') as out:
    out.write('<!DOCTYPE html><html><head><title>1000 images</title></head><body>%s%s</body></html>'
              % (''.join(images), ''.join(flash)))
with open(os.path.join(site, 'hand.html'), 'w') as out:
    out.write('<!DOCTYPE html><html><head><title>Long</title></head><body>'
              '<div style="height:20000px;background:linear-gradient(#fff,#9bd)"></div></body></html>')
