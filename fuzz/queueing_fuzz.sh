# Sourced by scripts/fuzz: builds and runs the fuzz targets of the shared capture library's text
# helpers and "HTML Format" builder, with the recorded clipboard bytes and saved pages as seeds.
cmake --build "$build" --target read_source_url_fuzz read_charset_fuzz insert_after_marker_fuzz \
  html_format_builder_fuzz
for target in read_source_url_fuzz html_format_builder_fuzz; do
  mkdir -p "$build/corpus/$target"
  cp -n "$here"/tests/data/clipboard/chromium/* "$build/corpus/$target"/ 2>/dev/null || true
done
run read_source_url_fuzz ""
run read_charset_fuzz "$here/tests/data/saved_pages"
run insert_after_marker_fuzz ""
run html_format_builder_fuzz ""
