# Brisel: `make run` shows the program at work, `make test` builds and runs every test,
# `make gallery` draws the example models into docs/gallery.
BUILD_DIR ?= build
JOBS ?= $(shell nproc)
CMAKE_FLAGS ?=
ifeq ($(CI),true)
  CMAKE_FLAGS += -DBRISEL_WERROR=ON
endif
# The GL and GUI tests need a display; without one they get a virtual one.
WITH_DISPLAY := $(if $(DISPLAY),,$(if $(shell command -v xvfb-run 2>/dev/null),xvfb-run -a -s "-screen 0 1280x1024x24"))

.PHONY: all deps configure build test run bench gallery clean

all: build

deps:
	scripts/install-deps

configure: deps
	cmake -S . -B $(BUILD_DIR) -G Ninja -DCMAKE_BUILD_TYPE=Release -DBRISEL_BUILD_TESTS=ON $(CMAKE_FLAGS)

build: configure
	cmake --build $(BUILD_DIR) -j $(JOBS)

test: build
	$(WITH_DISPLAY) ctest --test-dir $(BUILD_DIR) --output-on-failure -j $(JOBS)

run: build
	scripts/run-main

bench: build
	$(BUILD_DIR)/bench/brisel_bench --table

# Every example model as the view shows it, and the stick figure in the other
# styles; drawn off-screen, so no display is needed. Cubes finer than the
# default keep the thin limbs whole.
GALLERY_SIZE ?= 320 320
GALLERY_CUBE_SIZE ?= 0.2
gallery: build
	mkdir -p docs/gallery
	set -e; for model in examples/*.skt; do \
	  $(BUILD_DIR)/cli/brisel-cli render $$model -o docs/gallery/$$(basename $$model .skt).png --size $(GALLERY_SIZE) --cube-size $(GALLERY_CUBE_SIZE); \
	done
	set -e; for style in wireframe cartoon transparent; do \
	  $(BUILD_DIR)/cli/brisel-cli render examples/stick_figure.skt -o docs/gallery/stick_figure_$$style.png \
	    --size $(GALLERY_SIZE) --cube-size $(GALLERY_CUBE_SIZE) --style $$style; \
	done

clean:
	rm -rf $(BUILD_DIR) build-asan out
