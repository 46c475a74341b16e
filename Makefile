# Two entry points: `make run` and `make test`. Both install what is missing first.
BUILD       ?= build
BUILD_TYPE  ?= RelWithDebInfo
VOREL_WERROR ?= $(if $(CI),ON,OFF)
JOBS        ?= $(shell nproc)

.PHONY: all deps configure build test run bench package clean

all: build

deps:
	@scripts/install-deps

$(BUILD)/build.ninja:
	cmake -S . -B $(BUILD) -G Ninja -DCMAKE_BUILD_TYPE=$(BUILD_TYPE) -DVOREL_WERROR=$(VOREL_WERROR)

configure: deps $(BUILD)/build.ninja

build: configure
	cmake --build $(BUILD) -j $(JOBS)

test: build
	cd $(BUILD) && QT_QPA_PLATFORM=offscreen ctest --output-on-failure --no-tests=error -j $(JOBS)

# Only what the run needs: the client, the local server and the run folder's sounds.
run: configure
	cmake --build $(BUILD) -j $(JOBS) --target vorel vorel-server vorel_run_sounds
	@scripts/run-local $(BUILD)

# Debian packages of the client and the server, in $(BUILD)/packages.
package: build
	cd $(BUILD) && cpack -B packages
	@ls $(BUILD)/packages/*.deb

bench: build
	@for b in $(BUILD)/bench/bench_*; do [ -x "$$b" ] && "$$b"; done

clean:
	rm -rf $(BUILD)
