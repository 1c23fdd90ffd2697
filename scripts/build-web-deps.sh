#!/usr/bin/env bash
# Builds the libraries of the browser build (pixman, FreeType, cairo with only its image and FreeType
# back ends, mpg123, zlib, libspng, libdeflate's decompression, libjpeg-turbo's TurboJPEG, SQLite) for WebAssembly from Debian's
# source packages, into a cache folder outside the source tree. Prints the prefix they were installed
# to: one per set of source versions, compiler and version of this script, built once (so trees with
# another version of this script keep their own); with the libraries built it needs no network. Runs
# of it on the same cache folder take turns (a lock on the folder).
#
# The sources come through `apt-get source` with a private apt configuration: its own state and
# cache folders and deb-src lines derived from the machine's configured Debian sources. The
# system's apt files are read, never changed.
set -euo pipefail

CACHE=${TALLIX_WEB_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/tallix-web}
# Set by main, to prefix-<digest of the versions>.
PREFIX=
APT=$CACHE/apt
SOURCES=$CACHE/sources
WORK=$CACHE/build
JOBS=${JOBS:-8}
PACKAGES=(pixman freetype cairo mpg123 zlib libspng libdeflate libjpeg-turbo sqlite3)
# For the libraries off the drawing path (fonts are rendered once per glyph, sounds decoded once per
# play, pictures encoded on export): the page loads all of their code.
SMALL=-Oz
export NODE_PATH=${NODE_PATH:-/usr/share/nodejs}

log() { echo "build-web-deps: $*" >&2; }
die() {
  log "$*"
  exit 1
}

command -v emcc >/dev/null || die "emcc not found: run scripts/install-deps.sh first"

# Held until the script ends (by it and the builds it starts), so that two runs never build into the
# same prefix at once.
lock_cache() {
  mkdir -p "$CACHE"
  exec 9>"$CACHE/.lock"
  if ! flock -n 9; then
    log "waiting for another build in $CACHE"
    flock 9
  fi
}

# deb-src entries for every deb entry of the machine, in both of apt's formats.
derive_sources() {
  local out=$APT/etc/sources.list.d
  rm -rf "$out" && mkdir -p "$out"
  local f
  for f in /etc/apt/sources.list.d/*.sources; do
    [ -e "$f" ] || continue
    awk 'BEGIN { RS = ""; ORS = "\n\n" }
         /(^|\n)Types:[^\n]*deb([ \n]|$)/ && /(^|\n)URIs:[^\n]*debian/ {
           sub(/(^|\n)Types:[^\n]*/, "\nTypes: deb-src"); print }' "$f" >"$out/$(basename "$f")"
  done
  if [ -e /etc/apt/sources.list ]; then
    sed -n 's/^[[:space:]]*deb\([[:space:]]\)/deb-src\1/p' /etc/apt/sources.list | grep debian \
      >"$out/from-sources-list.list" || true
  fi
  grep -qs . "$out"/* || die "no Debian package source is configured in /etc/apt"
}

write_apt_config() {
  mkdir -p "$APT/state/lists/partial" "$APT/cache/archives/partial"
  cat >"$APT/apt.conf" <<EOF
Dir::Etc::SourceList "/dev/null";
Dir::Etc::SourceParts "$APT/etc/sources.list.d";
Dir::Etc::Parts "/dev/null";
Dir::State "$APT/state";
Dir::State::status "/var/lib/dpkg/status";
Dir::Cache "$APT/cache";
APT::Sandbox::User "root";
EOF
}

private_apt() { APT_CONFIG=$APT/apt.conf "$@"; }

# Refreshes the private package lists; offline, the lists from the last run stand.
update_lists() {
  if ! private_apt apt-get update -qq >"$APT/update.log" 2>&1; then
    ls "$APT/state/lists/"*Sources* >/dev/null 2>&1 || die "cannot read Debian's source lists (see $APT/update.log)"
    log "offline: using the source lists of the last run"
  fi
}

source_version() {
  private_apt apt-cache showsrc "$1" 2>/dev/null | awk '/^Version:/ { print $2; exit }'
}

# The upstream tarball of a source package, fetched once. Files a mirror lacks (signatures, Debian
# patch sets) do not matter: only the upstream sources are built.
fetch_source() {
  local package=$1 version=$2
  local dir=$SOURCES/$package-$version
  if ! ls "$dir"/*.orig.tar.* >/dev/null 2>&1; then
    rm -rf "$dir" && mkdir -p "$dir"
    (cd "$dir" && private_apt apt-get source --download-only -qq "$package=$version" >fetch.log 2>&1) || true
  fi
  local tarball
  tarball=$(ls "$dir"/*.orig.tar.* 2>/dev/null | grep -v '\.asc$' | grep -v -- '-ft2\(demos\|docs\)\|orig-www' | head -1)
  [ -n "$tarball" ] || die "cannot fetch the sources of $package $version (see $dir/fetch.log)"
  echo "$tarball"
}

unpack() {
  local tarball=$1 dir=$2
  rm -rf "$dir" && mkdir -p "$dir"
  tar -xf "$tarball" -C "$dir" --strip-components=1
}

# cairo's and mpg123's config.sub and config.guess predate the WebAssembly target; pixman's know it.
newer_config_scripts() {
  cp "$WORK/pixman/config.sub" "$WORK/pixman/config.guess" "$1/"
}

# Compositing over with WebAssembly's 128-bit vectors, four pixels at a time with the same results:
# the drawing's most frequent operations (pictures and canvases with alpha, and text: a colour through
# a glyph's mask), which the native build does with SSE2.
patch_pixman_over() {
  patch -p1 -s -d "$1" <<'EOF'
--- a/pixman/pixman-fast-path.c
+++ b/pixman/pixman-fast-path.c
@@ -90,6 +90,43 @@
     return dest;
 }
 
+#ifdef __wasm_simd128__
+#include <wasm_simd128.h>
+
+/* x * a / 255, rounded as UN8_rb_MUL_UN8 does, in eight 16-bit lanes */
+static force_inline v128_t
+mul_un8_x8 (v128_t x, v128_t a)
+{
+    v128_t t = wasm_i16x8_add (wasm_i16x8_mul (x, a), wasm_i16x8_splat (0x80));
+
+    return wasm_u16x8_shr (wasm_i16x8_add (t, wasm_u16x8_shr (t, 8)), 8);
+}
+
+/* over () of four pixels: the same results */
+static force_inline v128_t
+over_x4 (v128_t src, v128_t dest)
+{
+    v128_t a = wasm_v128_not (wasm_i8x16_shuffle (src, src, 3, 3, 3, 3, 7, 7, 7, 7,
+                                                   11, 11, 11, 11, 15, 15, 15, 15));
+    v128_t lo = mul_un8_x8 (wasm_u16x8_extend_low_u8x16 (dest), wasm_u16x8_extend_low_u8x16 (a));
+    v128_t hi = mul_un8_x8 (wasm_u16x8_extend_high_u8x16 (dest), wasm_u16x8_extend_high_u8x16 (a));
+
+    return wasm_u8x16_add_sat (wasm_u8x16_narrow_i16x8 (lo, hi), src);
+}
+
+/* in () of four pixels, each by its byte of the mask m4: the same results */
+static force_inline v128_t
+in_x4 (v128_t src, uint32_t m4)
+{
+    v128_t m = wasm_i32x4_splat (m4);
+    v128_t a = wasm_i8x16_shuffle (m, m, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2, 2, 3, 3, 3, 3);
+    v128_t lo = mul_un8_x8 (wasm_u16x8_extend_low_u8x16 (src), wasm_u16x8_extend_low_u8x16 (a));
+    v128_t hi = mul_un8_x8 (wasm_u16x8_extend_high_u8x16 (src), wasm_u16x8_extend_high_u8x16 (a));
+
+    return wasm_u8x16_narrow_i16x8 (lo, hi);
+}
+#endif
+
 static force_inline uint32_t
 in (uint32_t x,
     uint8_t  y)
@@ -289,6 +326,19 @@
 	mask_line += mask_stride;
 	w = width;
 
+#ifdef __wasm_simd128__
+	for (; w >= 4; w -= 4, mask += 4, dst += 4)
+	{
+	    uint32_t m4 = mask[0] | mask[1] << 8 | mask[2] << 16 | (uint32_t) mask[3] << 24;
+
+	    if (m4 == 0)
+		continue;
+	    if (m4 == 0xffffffff && srca == 0xff)
+		wasm_v128_store (dst, wasm_i32x4_splat (src));
+	    else
+		wasm_v128_store (dst, over_x4 (in_x4 (wasm_i32x4_splat (src), m4), wasm_v128_load (dst)));
+	}
+#endif
 	while (w--)
 	{
 	    m = *mask++;
@@ -611,6 +661,10 @@
 	src_line += src_stride;
 	w = width;
 
+#ifdef __wasm_simd128__
+	for (; w >= 4; w -= 4, src += 4, dst += 4)
+	    wasm_v128_store (dst, over_x4 (wasm_v128_load (src), wasm_v128_load (dst)));
+#endif
 	while (w--)
 	{
 	    s = *src++;
EOF
}

# For speed, with 128-bit vectors where the compiler finds them (fills, copies): pixman does the
# drawing's pixel work.
build_pixman() {
  local src=$WORK/pixman
  unpack "$1" "$src"
  patch_pixman_over "$src"
  (cd "$src" && CFLAGS="-O3 -msimd128" emconfigure ./configure --prefix="$PREFIX" --host=wasm32-unknown-emscripten \
    --disable-shared --enable-static --disable-openmp --disable-gtk --disable-libpng \
    --disable-mmx --disable-sse2 --disable-ssse3 --disable-vmx --disable-arm-simd --disable-arm-neon \
    --disable-arm-iwmmxt --disable-mips-dspr2 --disable-loongson-mmi --disable-timers &&
    emmake make -j"$JOBS" -C pixman install && emmake make install-pkgconfigDATA)
}

# Without gzip-compressed fonts: FreeType's own copy of zlib would clash with the zlib built here. Only
# the modules TrueType fonts need: the driver, its tables, the light hinting (autofit) and the renderers.
build_freetype() {
  local src=$WORK/freetype
  unpack "$1" "$src"
  sed -i 's|^#define FT_CONFIG_OPTION_USE_ZLIB$|/* no gzip-compressed fonts */|' "$src/include/freetype/config/ftoption.h"
  sed -i -E '/FT_USE_MODULE/ { /(autofit_module|tt_driver|psnames_module|sfnt_module|ft_smooth_renderer|ft_raster1_renderer)_class/!d }' \
    "$src/include/freetype/config/ftmodule.h"
  emcmake cmake -S "$src" -B "$src/build" -DCMAKE_BUILD_TYPE=MinSizeRel -DCMAKE_C_FLAGS_MINSIZEREL="$SMALL -DNDEBUG" \
    -DCMAKE_INSTALL_PREFIX="$PREFIX" -DBUILD_SHARED_LIBS=OFF -DFT_DISABLE_ZLIB=ON -DFT_DISABLE_BZIP2=ON -DFT_DISABLE_PNG=ON \
    -DFT_DISABLE_HARFBUZZ=ON -DFT_DISABLE_BROTLI=ON
  cmake --build "$src/build" -j"$JOBS"
  cmake --install "$src/build"
}

# cairo 1.16 calls some functions through pointers of another type (a spline's point function, the null
# surface's drawing functions), which WebAssembly traps on: each gets a function of the right type.
patch_cairo_function_types() {
  patch -p1 -s -d "$1" <<'EOF'
--- a/src/cairo-analysis-surface.c
+++ b/src/cairo-analysis-surface.c
@@ -930,11 +930,6 @@
 
 /* null surface type: a surface that does nothing (has no side effects, yay!) */
 
-static cairo_int_status_t
-_return_success (void)
-{
-    return CAIRO_STATUS_SUCCESS;
-}
 
 /* These typedefs are just to silence the compiler... */
 typedef cairo_int_status_t
@@ -981,6 +976,46 @@
 				 cairo_scaled_font_t	*scaled_font,
 				 const cairo_clip_t		*clip);
 
+/* One for each signature: WebAssembly calls only through the right one. */
+static cairo_int_status_t
+_paint_return_success (void *surface, cairo_operator_t op, const cairo_pattern_t *source,
+		       const cairo_clip_t *clip)
+{
+    return CAIRO_STATUS_SUCCESS;
+}
+
+static cairo_int_status_t
+_mask_return_success (void *surface, cairo_operator_t op, const cairo_pattern_t *source,
+		      const cairo_pattern_t *mask, const cairo_clip_t *clip)
+{
+    return CAIRO_STATUS_SUCCESS;
+}
+
+static cairo_int_status_t
+_stroke_return_success (void *surface, cairo_operator_t op, const cairo_pattern_t *source,
+			const cairo_path_fixed_t *path, const cairo_stroke_style_t *style,
+			const cairo_matrix_t *ctm, const cairo_matrix_t *ctm_inverse,
+			double tolerance, cairo_antialias_t antialias, const cairo_clip_t *clip)
+{
+    return CAIRO_STATUS_SUCCESS;
+}
+
+static cairo_int_status_t
+_fill_return_success (void *surface, cairo_operator_t op, const cairo_pattern_t *source,
+		      const cairo_path_fixed_t *path, cairo_fill_rule_t fill_rule,
+		      double tolerance, cairo_antialias_t antialias, const cairo_clip_t *clip)
+{
+    return CAIRO_STATUS_SUCCESS;
+}
+
+static cairo_int_status_t
+_show_glyphs_return_success (void *surface, cairo_operator_t op, const cairo_pattern_t *source,
+			     cairo_glyph_t *glyphs, int num_glyphs, cairo_scaled_font_t *scaled_font,
+			     const cairo_clip_t *clip)
+{
+    return CAIRO_STATUS_SUCCESS;
+}
+
 static const cairo_surface_backend_t cairo_null_surface_backend = {
     CAIRO_INTERNAL_SURFACE_TYPE_NULL,
     NULL, /* finish */
@@ -1006,12 +1041,12 @@
     NULL, /* flush */
     NULL, /* mark_dirty_rectangle */
 
-    (_paint_func) _return_success,	    /* paint */
-    (_mask_func) _return_success,	    /* mask */
-    (_stroke_func) _return_success,	    /* stroke */
-    (_fill_func) _return_success,	    /* fill */
+    _paint_return_success,	    /* paint */
+    _mask_return_success,	    /* mask */
+    _stroke_return_success,	    /* stroke */
+    _fill_return_success,	    /* fill */
     NULL, /* fill_stroke */
-    (_show_glyphs_func) _return_success,    /* show_glyphs */
+    _show_glyphs_return_success,    /* show_glyphs */
     NULL, /* has_show_text_glyphs */
     NULL  /* show_text_glyphs */
 };
--- a/src/cairo-path-fill.c
+++ b/src/cairo-path-fill.c
@@ -98,6 +98,14 @@
 }
 
 static cairo_status_t
+_cairo_filler_spline_point (void *closure,
+			    const cairo_point_t *point,
+			    const cairo_slope_t *tangent)
+{
+    return _cairo_filler_line_to (closure, point);
+}
+
+static cairo_status_t
 _cairo_filler_curve_to (void		*closure,
 			const cairo_point_t	*p1,
 			const cairo_point_t	*p2,
@@ -113,7 +121,7 @@
     }
 
     if (! _cairo_spline_init (&spline,
-			      (cairo_spline_add_point_func_t)_cairo_filler_line_to, filler,
+			      _cairo_filler_spline_point, filler,
 			      &filler->current_point, p1, p2, p3))
     {
 	return _cairo_filler_line_to (closure, p3);
--- a/src/cairo-path-fixed.c
+++ b/src/cairo-path-fixed.c
@@ -1135,6 +1135,16 @@
 }
 
 static cairo_status_t
+_cpf_spline_point (void *closure,
+		   const cairo_point_t *point,
+		   const cairo_slope_t *tangent)
+{
+    cpf_t *cpf = closure;
+
+    return cpf->line_to (cpf->closure, point);
+}
+
+static cairo_status_t
 _cpf_curve_to (void		*closure,
 	       const cairo_point_t	*p1,
 	       const cairo_point_t	*p2,
@@ -1146,8 +1156,8 @@
     cairo_point_t *p0 = &cpf->current_point;
 
     if (! _cairo_spline_init (&spline,
-			      (cairo_spline_add_point_func_t)cpf->line_to,
-			      cpf->closure,
+			      _cpf_spline_point,
+			      cpf,
 			      p0, p1, p2, p3))
     {
 	return _cpf_line_to (closure, p3);
--- a/src/cairo-path-in-fill.c
+++ b/src/cairo-path-in-fill.c
@@ -184,6 +184,14 @@
 }
 
 static cairo_status_t
+_cairo_in_fill_spline_point (void *closure,
+			     const cairo_point_t *point,
+			     const cairo_slope_t *tangent)
+{
+    return _cairo_in_fill_line_to (closure, point);
+}
+
+static cairo_status_t
 _cairo_in_fill_curve_to (void *closure,
 			 const cairo_point_t *b,
 			 const cairo_point_t *c,
@@ -217,7 +225,7 @@
 
     /* XXX Investigate direct inspection of the inflections? */
     if (! _cairo_spline_init (&spline,
-			      (cairo_spline_add_point_func_t)_cairo_in_fill_line_to,
+			      _cairo_in_fill_spline_point,
 			      in_fill,
 			      &in_fill->current_point, b, c, d))
     {
--- a/src/cairo-path-stroke-traps.c
+++ b/src/cairo-path-stroke-traps.c
@@ -1032,6 +1032,14 @@
 }
 
 static cairo_status_t
+spline_point_dashed (void *closure,
+		     const cairo_point_t *point,
+		     const cairo_slope_t *tangent)
+{
+    return line_to_dashed (closure, point);
+}
+
+static cairo_status_t
 curve_to_dashed (void *closure,
 		 const cairo_point_t *b,
 		 const cairo_point_t *c,
@@ -1043,7 +1051,7 @@
     cairo_spline_add_point_func_t func;
     cairo_status_t status;
 
-    func = (cairo_spline_add_point_func_t)line_to_dashed;
+    func = spline_point_dashed;
 
     if (stroker->has_bounds &&
 	! _cairo_spline_intersects (&stroker->current_face.point, b, c, d,
--- a/src/cairo-path-stroke.c
+++ b/src/cairo-path-stroke.c
@@ -1226,6 +1226,22 @@
 }
 
 static cairo_status_t
+_cairo_stroker_spline_line_to (void *closure,
+			       const cairo_point_t *point,
+			       const cairo_slope_t *tangent)
+{
+    return _cairo_stroker_line_to (closure, point);
+}
+
+static cairo_status_t
+_cairo_stroker_spline_line_to_dashed (void *closure,
+				      const cairo_point_t *point,
+				      const cairo_slope_t *tangent)
+{
+    return _cairo_stroker_line_to_dashed (closure, point);
+}
+
+static cairo_status_t
 _cairo_stroker_curve_to (void *closure,
 			 const cairo_point_t *b,
 			 const cairo_point_t *c,
@@ -1241,13 +1257,13 @@
     cairo_status_t status = CAIRO_STATUS_SUCCESS;
 
     line_to = stroker->dash.dashed ?
-	(cairo_spline_add_point_func_t) _cairo_stroker_line_to_dashed :
-	(cairo_spline_add_point_func_t) _cairo_stroker_line_to;
+	_cairo_stroker_spline_line_to_dashed :
+	_cairo_stroker_spline_line_to;
 
     /* spline_to is only capable of rendering non-degenerate splines. */
     spline_to = stroker->dash.dashed ?
-	(cairo_spline_add_point_func_t) _cairo_stroker_line_to_dashed :
-	(cairo_spline_add_point_func_t) _cairo_stroker_spline_to;
+	_cairo_stroker_spline_line_to_dashed :
+	_cairo_stroker_spline_to;
 
     if (! _cairo_spline_init (&spline,
 			      spline_to,
EOF
}

build_cairo() {
  local src=$WORK/cairo
  unpack "$1" "$src"
  newer_config_scripts "$src/build"
  patch_cairo_function_types "$src"
  (cd "$src" && ax_cv_c_float_words_bigendian=no CFLAGS="-O2 -DCAIRO_NO_MUTEX=1" \
    emconfigure ./configure --prefix="$PREFIX" --host=wasm32-unknown-emscripten \
    --disable-shared --enable-static --enable-ft --disable-fc --disable-png --disable-xlib \
    --disable-xcb --disable-xlib-xrender --disable-quartz --disable-win32 --disable-egl --disable-glx \
    --disable-wgl --disable-svg --disable-pdf --disable-ps --disable-script --disable-interpreter \
    --disable-gobject --disable-trace --disable-symbol-lookup --disable-valgrind --disable-full-testing \
    --without-x &&
    emmake make -j"$JOBS" -C src install)
}

# Only what the program's sounds need: layer III, decoded at their own rate to 16-bit samples.
build_mpg123() {
  local src=$WORK/mpg123
  unpack "$1" "$src"
  newer_config_scripts "$src/build"
  (cd "$src" && CFLAGS="$SMALL" emconfigure ./configure --prefix="$PREFIX" --host=wasm32-unknown-emscripten \
    --disable-shared --enable-static --with-cpu=generic_fpu --disable-modules --disable-network \
    --disable-ipv6 --with-audio=dummy --with-default-audio=dummy --disable-layer1 --disable-layer2 \
    --disable-32bit --disable-real --disable-equalizer --disable-ntom --disable-downsample \
    --disable-icy --disable-id3v2 --disable-string --disable-moreinfo --disable-messages \
    --disable-feature_report &&
    emmake make -j"$JOBS" src/libmpg123/libmpg123.la &&
    emmake make install-libLTLIBRARIES install-includeHEADERS install-nodist_includeHEADERS install-pkgconfigDATA)
}

build_zlib() {
  local src=$WORK/zlib
  unpack "$1" "$src"
  (cd "$src" && CFLAGS="$SMALL" emconfigure ./configure --static --prefix="$PREFIX" && emmake make -j"$JOBS" install)
}

# A pkg-config file for a library of the prefix:
#   write_pkg_config NAME DESCRIPTION VERSION LIBRARY [EXTRA_LINE [CFLAGS]]
write_pkg_config() {
  {
    echo "prefix=$PREFIX"
    echo "Name: $1"
    echo "Description: $2"
    echo "Version: $3"
    [ -z "${5:-}" ] || echo "$5"
    echo "Libs: -L\${prefix}/lib -l$4"
    echo "Cflags: -I\${prefix}/include${6:+ $6}"
  } >"$PREFIX/lib/pkgconfig/$1.pc"
}

# libspng is one C file. Its pkg-config file, like TurboJPEG's and SQLite's, is written here under the
# name the native package uses.
build_libspng() {
  local src=$WORK/libspng
  unpack "$1" "$src"
  local version
  version=$(sed -n 's/^#define SPNG_VERSION_\(MAJOR\|MINOR\|PATCH\) \([0-9]*\)/\2/p' "$src/spng/spng.h" | paste -sd.)
  emcc "$SMALL" -DSPNG_STATIC -I"$PREFIX/include" -c "$src/spng/spng.c" -o "$src/spng.o"
  emar rcs "$PREFIX/lib/libspng.a" "$src/spng.o"
  cp "$src/spng/spng.h" "$PREFIX/include/"
  write_pkg_config spng "PNG decoding and encoding" "$version" spng "Requires: zlib" -DSPNG_STATIC
}

# Only what reading the resource pictures needs (zlib streams, their checksums, CRCs): the files
# compiled here, for speed (every start decodes pictures).
build_libdeflate() {
  local src=$WORK/libdeflate
  unpack "$1" "$src"
  local objects=() file
  for file in deflate_decompress zlib_decompress adler32 crc32 utils; do
    emcc -O2 -I"$src" -c "$src/lib/$file.c" -o "$src/$file.o"
    objects+=("$src/$file.o")
  done
  emar rcs "$PREFIX/lib/libdeflate.a" "${objects[@]}"
  cp "$src/libdeflate.h" "$PREFIX/include/"
  write_pkg_config libdeflate "Whole-buffer DEFLATE decompression" \
    "$(sed -n 's/^#define LIBDEFLATE_VERSION_STRING[^"]*"\(.*\)"/\1/p' "$src/libdeflate.h")" deflate
}

# The type sizes are given: CMake's check of them misreads what the WebAssembly compiler writes. No
# arithmetic coding: the program writes baseline JPEG files.
build_libjpeg_turbo() {
  local src=$WORK/libjpeg-turbo
  unpack "$1" "$src"
  emcmake cmake -S "$src" -B "$src/build" -DCMAKE_BUILD_TYPE=MinSizeRel -DCMAKE_C_FLAGS_MINSIZEREL="$SMALL -DNDEBUG" \
    -DCMAKE_INSTALL_PREFIX="$PREFIX" -DCMAKE_INSTALL_LIBDIR=lib -DENABLE_SHARED=OFF -DENABLE_STATIC=ON -DWITH_SIMD=OFF -DWITH_TURBOJPEG=ON \
    -DWITH_JAVA=OFF -DWITH_ARITH_ENC=OFF -DWITH_ARITH_DEC=OFF -DHAVE_SIZE_T=TRUE -DSIZE_T=4 -DHAVE_UNSIGNED_LONG=TRUE -DUNSIGNED_LONG=4
  cmake --build "$src/build" -j"$JOBS" --target turbojpeg-static
  install -m 644 "$src/build/libturbojpeg.a" "$PREFIX/lib/"
  install -m 644 "$src/turbojpeg.h" "$PREFIX/include/"
  write_pkg_config libturbojpeg "JPEG encoding and decoding through the TurboJPEG interface" \
    "$(sed -n 's/^set(VERSION \([0-9.]*\))/\1/p' "$src/CMakeLists.txt")" turbojpeg
}

# SQLite's single-file form is generated by its own build with the machine's compiler and tclsh, then
# compiled for WebAssembly: one thread, no loadable extensions.
build_sqlite3() {
  local src=$WORK/sqlite3
  unpack "$1" "$src"
  (cd "$src" && CC=gcc ./configure --disable-tcl --disable-readline --disable-shared && make sqlite3.c)
  emcc -O2 -DSQLITE_THREADSAFE=0 -DSQLITE_OMIT_LOAD_EXTENSION=1 -c "$src/sqlite3.c" -o "$src/sqlite3.o"
  emar rcs "$PREFIX/lib/libsqlite3.a" "$src/sqlite3.o"
  cp "$src/sqlite3.h" "$PREFIX/include/"
  write_pkg_config sqlite3 "SQL database engine" "$(cat "$src/VERSION")" sqlite3
}

# The header-only JSON library, from the machine's own package, alone in a folder of the prefix (the
# machine's /usr/include as a whole must not reach the WebAssembly compiler).
link_header_libraries() {
  mkdir -p "$PREFIX/include"
  ln -sfn /usr/include/nlohmann "$PREFIX/include/nlohmann"
}

# The HTML5 parser the help page uses under node (a browser has its own), from npm, kept in the prefix.
PARSE5=parse5@7.3.0
install_node_modules() {
  [ -f "$PREFIX/node/node_modules/parse5/package.json" ] && return
  command -v npm >/dev/null || die "npm not found: run scripts/install-deps.sh first"
  mkdir -p "$PREFIX/node"
  npm install --silent --no-audit --no-fund --prefix "$PREFIX/node" "$PARSE5" >"$WORK/npm.log" 2>&1 ||
    die "cannot install $PARSE5 (see $WORK/npm.log)"
}

main() {
  lock_cache
  mkdir -p "$APT" "$SOURCES" "$WORK"
  derive_sources
  write_apt_config
  update_lists
  local versions="emcc $(emcc -dumpversion) $PARSE5 script $(sha256sum "$0" | cut -c1-16)"
  local package version
  declare -A tarballs
  for package in "${PACKAGES[@]}"; do
    version=$(source_version "$package")
    [ -n "$version" ] || die "Debian's sources do not list $package"
    versions+=" $package $version"
    tarballs[$package]=$version
  done
  PREFIX=$CACHE/prefix-$(echo "$versions" | sha256sum | cut -c1-16)
  if [ -f "$PREFIX/.versions" ] && [ "$(cat "$PREFIX/.versions")" = "$versions" ]; then
    link_header_libraries
    install_node_modules
    echo "$PREFIX"
    return
  fi
  log "building ${PACKAGES[*]} for WebAssembly into $PREFIX"
  rm -rf "$PREFIX"
  mkdir -p "$PREFIX"
  export EM_PKG_CONFIG_PATH=$PREFIX/lib/pkgconfig
  export PKG_CONFIG_LIBDIR=$PREFIX/lib/pkgconfig
  for package in "${PACKAGES[@]}"; do
    log "$package ${tarballs[$package]}"
    local tarball
    tarball=$(fetch_source "$package" "${tarballs[$package]}")
    # In the background, so that the first failing command stops the build (errexit is off in the
    # left side of a ||).
    "build_${package//-/_}" "$tarball" >"$WORK/$package.log" 2>&1 &
    wait $! || die "$package failed to build (see $WORK/$package.log)"
  done
  link_header_libraries
  install_node_modules
  echo "$versions" >"$PREFIX/.versions"
  echo "$PREFIX"
}

main "$@"
