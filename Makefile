# Two entry points: `make run` and `make test`. Both install what is missing first.
BUILD       ?= build
BUILD_TYPE  ?= RelWithDebInfo
VOREL_WERROR ?= $(if $(CI),ON,OFF)
VOREL_STRICT_DEPS ?= $(if $(CI),ON,OFF)
JOBS        ?= $(shell nproc)

FUZZ_BUILD     ?= build-fuzz
FUZZ_SECONDS   ?= 60
FUZZ_TARGETS   ?=
SANITIZE_BUILD ?= build-sanitize

.PHONY: all deps configure build test run cluster bench package fuzz test-sanitize clean

all: build

deps:
	@scripts/install-deps

$(BUILD)/build.ninja:
	cmake -S . -B $(BUILD) -G Ninja -DCMAKE_BUILD_TYPE=$(BUILD_TYPE) -DVOREL_WERROR=$(VOREL_WERROR) \
	  -DVOREL_STRICT_DEPS=$(VOREL_STRICT_DEPS)

configure: deps $(BUILD)/build.ninja

build: configure
	cmake --build $(BUILD) -j $(JOBS)

test: build
	cd $(BUILD) && QT_QPA_PLATFORM=offscreen ctest --output-on-failure --no-tests=error -j $(JOBS)

# Only what the run needs: the client, the local server and the run folder's sounds.
run: configure
	cmake --build $(BUILD) -j $(JOBS) --target vorel vorel-server vorel_run_sounds
	@scripts/run-local $(BUILD)

# Three vorel-server nodes on 127.0.0.1:6671-6673 sharing PostgreSQL and Redis, all in a
# temporary folder; Ctrl+C stops them.
cluster: configure
	cmake --build $(BUILD) -j $(JOBS) --target vorel-server
	@scripts/cluster $(BUILD)

# Debian packages of the client and the server, in $(BUILD)/packages.
package: build
	cd $(BUILD) && cpack -B packages
	@ls $(BUILD)/packages/*.deb

# libFuzzer programs built with clang (ASan and UBSan included), each run for FUZZ_SECONDS;
# FUZZ_TARGETS picks some (frame_reader protocol sgf course_record referee server_connection).
fuzz:
	@scripts/install-deps fuzz
	cmake -S . -B $(FUZZ_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
	  -DCMAKE_CXX_COMPILER=clang++-14 -DVOREL_FUZZ=ON -DVOREL_BUILD_BENCH=OFF
	cmake --build $(FUZZ_BUILD) -j $(JOBS) --target fuzz_all
	@scripts/run-fuzz $(FUZZ_BUILD) $(FUZZ_SECONDS) $(FUZZ_TARGETS)

# The whole suite built in its own folder with AddressSanitizer and UBSan, run headless.
test-sanitize: deps
	cmake -S . -B $(SANITIZE_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
	  -DVOREL_SANITIZE=ON -DVOREL_BUILD_BENCH=OFF -DVOREL_WERROR=$(VOREL_WERROR)
	cmake --build $(SANITIZE_BUILD) -j $(JOBS)
	cd $(SANITIZE_BUILD) && QT_QPA_PLATFORM=offscreen \
	  ASAN_OPTIONS=detect_leaks=1 \
	  UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
	  ctest --output-on-failure --no-tests=error -j $(JOBS)

bench: build
	@for b in $(BUILD)/bench/bench_*; do [ -x "$$b" ] && "$$b"; done

clean:
	rm -rf $(BUILD)
