# Developer entry points. Presets live in CMakePresets.json.
SOURCE_DIRS := engine platform framework ride train elements app runner tests bench tools fuzz
SOURCES = $(shell find $(SOURCE_DIRS) -type f \( -name '*.h' -o -name '*.cpp' \) 2>/dev/null)

.PHONY: setup build play test soak bench tsan fuzz moreapps-demo format format-check clean

setup:
	scripts/setup.sh

build: setup
	cmake --preset release
	cmake --build --preset release

play: build
	scripts/play.sh

test: setup
	cmake --preset test
	cmake --build --preset test
	ctest --preset test
	scripts/check-libcxx.sh

# The long monkey child (30 minutes of game time): sanitizer and release builds; see
# scripts/soak.sh.
soak: setup
	cmake --preset test
	cmake --build --preset test
	cmake --preset release
	cmake --build --preset release
	scripts/soak.sh build/test build/release

bench: setup
	cmake --preset bench
	cmake --build --preset bench
	@set -e; for b in build/bench/bench/bench_*; do \
	  if [ -f "$$b" ] && [ -x "$$b" ]; then echo "== $$b"; "$$b"; fi; \
	done
	@echo "== start to first frame"; python3 scripts/bench-startup.py build/bench/tiddlekin-train

tsan:
	cmake --preset tsan
	cmake --build --preset tsan
	ctest --preset tsan

# libFuzzer targets, each run for FUZZ_SECONDS (default 600) on fuzz/corpus/.
fuzz: setup
	cmake --preset fuzz
	cmake --build --preset fuzz
	scripts/fuzz.sh build/fuzz $(or $(FUZZ_SECONDS),600)

# The cross-promotion loop against a feed served on 127.0.0.1 (docs/moreapps-demo.md).
moreapps-demo: setup
	scripts/moreapps-demo.sh $(DEMO_MODE)

format:
	clang-format -i $(SOURCES)

format-check:
	clang-format --dry-run -Werror $(SOURCES)

clean:
	rm -rf build
