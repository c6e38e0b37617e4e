# Two everyday commands: `make run` starts the editor, `make test` runs every test.
BUILD_DIR ?= build
SANITIZE ?= OFF
BUILD_TYPE ?= RelWithDebInfo
JOBS ?= $(shell nproc 2>/dev/null || echo 2)

.PHONY: all deps configure build run test bench fuzz package clean windows test-windows

all: build

deps:
	@sh scripts/install-deps.sh

configure: deps
	@cmake -S . -B $(BUILD_DIR) -DCMAKE_BUILD_TYPE=$(BUILD_TYPE) -DZORBIC_SANITIZE=$(SANITIZE) >/dev/null

build: configure
	@cmake --build $(BUILD_DIR) -j $(JOBS)

run: build
	cd $(BUILD_DIR) && ./zorbicide

test: build windows
	cd $(BUILD_DIR) && QT_QPA_PLATFORM=offscreen LANG=C.UTF-8 \
	  LSAN_OPTIONS=suppressions=$(CURDIR)/tests/lsan.supp:print_suppressions=0 \
	  ctest --output-on-failure -j $(JOBS)
	@sh scripts/test-windows.sh $(WINDOWS_DIR)

# The window-free core, zorbic-format, zorbic-memblock (when the image
# libraries could be built), the stand-in zr.exe and the core tests, cross-
# built for Windows with MinGW-w64 into $(WINDOWS_DIR).
WINDOWS_DIR ?= build-windows
windows: deps
	@JOBS=$(JOBS) sh scripts/windows-libs.sh $(WINDOWS_DIR) || \
	  echo "libpng or libjpeg-turbo not built: the Windows build leaves the image readers out"
	@cmake -S . -B $(WINDOWS_DIR) -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64.cmake \
	  -DCMAKE_BUILD_TYPE=$(BUILD_TYPE) -DZORBIC_WINDOWS_LIBS=$(abspath $(WINDOWS_DIR))/libs >/dev/null
	@cmake --build $(WINDOWS_DIR) -j $(JOBS)

# The Windows core tests, zorbic-format's and zr.exe's included, under Wine.
test-windows: windows
	@sh scripts/test-windows.sh $(WINDOWS_DIR)

bench: build
	cd $(BUILD_DIR) && QT_QPA_PLATFORM=offscreen ./zorbic-bench

# A Debian package of the editor and its two command-line tools.
package: build
	cd $(BUILD_DIR) && cpack -G DEB

# Each image reader under libFuzzer for FUZZ_SECONDS, seeded with the tiny
# images in tests/fixtures/seeds. Inputs that crash, hang or trip a sanitizer
# land in tests/fixtures/fuzz, where a test runs them on every build.
FUZZ_SECONDS ?= 60
FUZZ_DIR ?= build-fuzz
fuzz:
	@sh scripts/install-deps.sh clang libclang-rt-14-dev
	@cmake -S . -B $(FUZZ_DIR) -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo \
	  -DZORBIC_FUZZ=ON >/dev/null
	@cmake --build $(FUZZ_DIR) -j $(JOBS)
	@for r in image bmp jpeg png tga; do \
	  mkdir -p $(FUZZ_DIR)/corpus-$$r; \
	  echo "fuzzing $$r for $(FUZZ_SECONDS) s"; \
	  $(FUZZ_DIR)/fuzz_$$r -max_total_time=$(FUZZ_SECONDS) -timeout=10 -rss_limit_mb=4096 \
	    -artifact_prefix=tests/fixtures/fuzz/$$r- -print_final_stats=0 \
	    $(FUZZ_DIR)/corpus-$$r tests/fixtures/seeds 2>$(FUZZ_DIR)/fuzz-$$r.log \
	    || { tail -30 $(FUZZ_DIR)/fuzz-$$r.log; exit 1; }; \
	done; echo "no crashes"

clean:
	rm -rf $(BUILD_DIR) $(WINDOWS_DIR)
