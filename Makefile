# Two entry points for people: `make run` and `make test`. Both install what is missing first.
SHELL := /bin/bash
BUILD := build
JOBS ?= $(shell nproc)
EXE := $(BUILD)/velkor

.PHONY: all deps build ui host run test test-ui test-host test-e2e test-desktop bench clean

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

run: build
	@if [ -z "$${DISPLAY:-}$${WAYLAND_DISPLAY:-}" ]; then \
	  echo "Aucun écran détecté. Sans affichage, lancez l'application sous Xvfb :"; \
	  echo "  xvfb-run -a $(EXE)"; \
	  echo "ou vérifiez la machine avec : xvfb-run -a $(EXE) --self-check"; \
	else \
	  $(EXE); \
	fi

test: build
	@$(MAKE) --no-print-directory test-ui
	@$(MAKE) --no-print-directory test-host
	@$(MAKE) --no-print-directory test-e2e
	@$(MAKE) --no-print-directory test-desktop

test-ui:
	npx vitest run

test-host:
	ctest --test-dir $(BUILD) --output-on-failure -j$(JOBS)

test-e2e:
	npx vitest run --config e2e/vitest.config.ts

test-desktop:
	scripts/desktop-check $(EXE)

bench: build
	@for b in bench/*/run; do echo "== $$b"; "$$b" || exit 1; done

clean:
	rm -rf $(BUILD) dist
