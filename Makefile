# Two entry points for people: `make run` and `make test`. Both install what is missing first.
SHELL := /bin/bash
BUILD := build
JOBS ?= $(shell nproc)
EXE := $(BUILD)/velkor
WINDOWS_BUILD := $(BUILD)/windows
FUZZ_BUILD := build-fuzz
# `make fuzz` runs each target this long (seconds); `make test` runs each for TEST_FUZZ_SECONDS.
FUZZ_SECONDS ?= 3600
TEST_FUZZ_SECONDS ?= 30

.PHONY: all deps build ui host windows-core run test test-lint test-imports test-ui test-host test-host-style test-fuzz test-e2e test-desktop test-windows fuzz fuzz-build bench clean

all: build

deps:
	@scripts/install-deps

build: deps
	@$(MAKE) --no-print-directory ui
	@$(MAKE) --no-print-directory host

ui:
	npm run build

host:
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=Release
	cmake --build $(BUILD) -j$(JOBS)

# The portable core for Windows x86-64, cross-built with mingw-w64: velkor.exe (--bridge-stdio, no
# window yet) and the GoogleTest suites. The asset packer comes from the native build.
windows-core: build
	scripts/windows-sources $(WINDOWS_BUILD)/_sources
	cmake -S . -B $(WINDOWS_BUILD) -DCMAKE_BUILD_TYPE=Release \
	  -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake \
	  -DVELKOR_ASSET_PACKER=$(abspath $(BUILD))/host/velkor_asset_packer
	cmake --build $(WINDOWS_BUILD) -j$(JOBS)

run: build
	@if [ -z "$${DISPLAY:-}$${WAYLAND_DISPLAY:-}" ]; then \
	  echo "Aucun écran détecté. Sans affichage, lancez l'application sous Xvfb :"; \
	  echo "  xvfb-run -a $(EXE)"; \
	  echo "ou vérifiez la machine avec : xvfb-run -a $(EXE) --self-check"; \
	else \
	  $(EXE); \
	fi

test: build windows-core
	@$(MAKE) --no-print-directory test-lint
	@$(MAKE) --no-print-directory test-imports
	@$(MAKE) --no-print-directory test-ui
	@$(MAKE) --no-print-directory test-host
	@$(MAKE) --no-print-directory test-host-style
	@$(MAKE) --no-print-directory test-fuzz
	@$(MAKE) --no-print-directory test-e2e
	@$(MAKE) --no-print-directory test-desktop
	@$(MAKE) --no-print-directory test-windows

# The TypeScript's lint rules and layout (ESLint + typescript-eslint, Prettier; tools in tools/lint/).
test-lint:
	tools/lint/node_modules/.bin/eslint ui e2e bench
	tools/lint/node_modules/.bin/prettier --check --log-level warn 'ui/**/*.{ts,tsx,css}' 'e2e/**/*.{ts,mjs}' 'bench/**/*.{ts,mjs}'

# Import direction between the rooms of ui/ (rules and allowed passages: .dependency-cruiser.cjs).
test-imports:
	npm run --silent test:imports

test-ui:
	npx vitest run

test-host:
	ctest --test-dir $(BUILD) --output-on-failure -j$(JOBS)

# The C++ layout (clang-format) and a few fault checks (clang-tidy, on the native build's flags).
test-host-style:
	JOBS=$(JOBS) scripts/check-host-style $(BUILD)

# libFuzzer targets under AddressSanitizer and UndefinedBehaviorSanitizer (clang; no display, no UI build).
fuzz-build: deps
	cmake -S host/fuzz -B $(FUZZ_BUILD) -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=
	cmake --build $(FUZZ_BUILD) -j$(JOBS)

fuzz: fuzz-build
	scripts/run-fuzzers $(FUZZ_SECONDS) $(FUZZ_BUILD)

test-fuzz: fuzz-build
	scripts/run-fuzzers $(TEST_FUZZ_SECONDS) $(FUZZ_BUILD)

test-e2e:
	npx vitest run --config e2e/vitest.config.ts

test-desktop:
	scripts/desktop-check $(EXE)

# Windows suites and the collaboration check under Wine (prefix kept in $(WINDOWS_BUILD)).
test-windows:
	scripts/windows-check $(WINDOWS_BUILD)

bench: build
	@for b in bench/*/run bench/sync/conflits; do echo "== $$b"; "$$b" || exit 1; done

clean:
	rm -rf $(BUILD) $(FUZZ_BUILD) dist
