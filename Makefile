# The two everyday commands: `make run` and `make test`.
BUILD ?= build
JOBS ?= $(shell nproc)

.PHONY: deps configure build run test bench install screenshot clean

deps:
	tools/install-deps

configure: deps
	cmake -S . -B $(BUILD) -DCHIMEWELL_BUILD_TESTS=ON

build: configure
	cmake --build $(BUILD) -j $(JOBS)

run: build
	$(BUILD)/bin/chimewell

test: build
	QT_QPA_PLATFORM=offscreen ctest --test-dir $(BUILD) --output-on-failure -j $(JOBS)

bench: deps
	cmake -S . -B $(BUILD)-bench -DCMAKE_BUILD_TYPE=Release -DCHIMEWELL_BUILD_TESTS=OFF -DCHIMEWELL_BUILD_BENCH=ON
	cmake --build $(BUILD)-bench -j $(JOBS)
	tools/run-benchmarks $(BUILD)-bench

install: build
	cmake --install $(BUILD) $(if $(PREFIX),--prefix $(PREFIX))

screenshot: build
	tools/screenshot

clean:
	rm -rf $(BUILD) $(BUILD)-bench
