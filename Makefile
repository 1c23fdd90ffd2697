# Entry points: `make test` builds and tests the release and sanitizer builds; `make run` builds the
# release preset and starts the calculator in a window; `make app` builds only the program
# (build/release/tallix and its resources); `make fuzz` builds the libFuzzer targets with clang and
# runs each for FUZZ_SECONDS on all cores (corpora grow in build/fuzz/corpus/, crashes land in
# build/fuzz/artifacts/); `make web` builds the browser version and `make test-web` tests it (`make
# test` too, where emscripten is installed); `make bench-web` prints its sizes and speed; `make bench`
# prints the speed goals as a table beside their floors.
# Variables: JOBS (parallel build and test jobs, default all cores), FUZZ_SECONDS (default 60),
# WEB_PORT (serve-web's port, default 8080).
JOBS ?= $(shell nproc)
PRESETS := release asan
FUZZ_SECONDS ?= 60
FUZZ_TARGETS := $(sort $(basename $(notdir $(wildcard tests/fuzz/*_fuzz.cpp))))

.PHONY: test run app fuzz deps check-layers build-% test-% clean native-res bench

test: deps check-layers $(addprefix test-,$(PRESETS)) test-web-if-installed

deps:
	scripts/install-deps.sh

check-layers:
	scripts/check-layers.sh

build-%: deps
	cmake --preset $* >/dev/null
	cmake --build --preset $* -j $(JOBS)

test-%: build-%
	ctest --preset $* -j $(JOBS)

run: app
	build/release/tallix

app: deps
	cmake --preset release >/dev/null
	cmake --build --preset release --target tallix -j $(JOBS)

# The pictures and sound the browser build packs, drawn by the release tree's resgen alone.
native-res: deps
	cmake --preset release >/dev/null
	cmake --build --preset release --target resources -j $(JOBS)

fuzz: deps
	cmake -S . -B build/fuzz -DTALLIX_FUZZ=ON -DCMAKE_BUILD_TYPE=RelWithDebInfo \
	  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ >/dev/null
	cmake --build build/fuzz --target fuzz_targets -j $(JOBS)
	@for target in $(FUZZ_TARGETS); do \
	  mkdir -p build/fuzz/corpus/$$target build/fuzz/artifacts/$$target; \
	  echo "fuzzing $$target for $(FUZZ_SECONDS) s"; \
	  LSAN_OPTIONS=suppressions=$(CURDIR)/tests/fuzz/lsan.supp \
	    build/fuzz/tests/fuzz/$$target build/fuzz/corpus/$$target tests/fuzz/seeds/$$target \
	    -fork=$(JOBS) -max_total_time=$(FUZZ_SECONDS) -artifact_prefix=build/fuzz/artifacts/$$target/ \
	    -print_final_stats=1 2>build/fuzz/$$target.log || { tail -40 build/fuzz/$$target.log; exit 1; }; \
	  grep -E 'stat::number_of_executed_units|INFO: fuzzed for|DONE' build/fuzz/$$target.log | tail -2; \
	done

clean:
	rm -rf build

# The speed goals as a table, each beside its floor measured in the same run.
bench: build-release
	bench/table.sh build/release

# The browser build (build/web: tallix.html and its files) and a server for it on 127.0.0.1.
WEB_PORT ?= 8080
.PHONY: web serve-web test-web test-web-if-installed bench-web
web: native-res
	@command -v emcmake >/dev/null || { echo "make web: emscripten is not installed (scripts/install-deps.sh installs it)" >&2; exit 1; }
	prefix=$$(scripts/build-web-deps.sh) && \
	NODE_PATH=/usr/share/nodejs emcmake cmake -S . -B build/web -DCMAKE_BUILD_TYPE=Release \
	  -DTALLIX_WEB_PREFIX=$$prefix -DTALLIX_NATIVE_RES=$(CURDIR)/build/release/Res >/dev/null && \
	NODE_PATH=/usr/share/nodejs cmake --build build/web -j $(JOBS)

serve-web: web
	@echo "serving build/web on http://127.0.0.1:$(WEB_PORT)/tallix.html"
	cd build/web && python3 -m http.server --bind 127.0.0.1 $(WEB_PORT)

test-web: web
	cmake --build --preset release --target tallix shotdiff -j $(JOBS)
	ctest --test-dir build/web -j $(JOBS) --output-on-failure --timeout 600

test-web-if-installed: deps
	@if command -v emcmake >/dev/null; then $(MAKE) --no-print-directory test-web; \
	else echo "make test: emscripten is not installed, the browser build's tests are skipped"; fi

# The browser build's sizes, time to the first frame and key-to-pixels time beside the native build's.
bench-web: web
	cmake --build --preset release --target key_to_pixels -j $(JOBS)
	node bench/web_page.js build/web build/release/bench/key_to_pixels
