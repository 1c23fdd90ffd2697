# Entry points: `make test` builds and tests the release and sanitizer builds; `make run` builds the
# release preset and starts the calculator in a window.
JOBS ?= $(shell nproc)
PRESETS := release asan

.PHONY: test run deps check-layers build-% test-% clean

test: deps check-layers $(addprefix test-,$(PRESETS))

deps:
	scripts/install-deps.sh

check-layers:
	scripts/check-layers.sh

build-%: deps
	cmake --preset $* >/dev/null
	cmake --build --preset $* -j $(JOBS)

test-%: build-%
	ctest --preset $* -j $(JOBS)

run: build-release
	build/release/tallix

clean:
	rm -rf build
