# The two everyday commands: `make run` and `make test`.
BUILD ?= build
JOBS ?= $(shell nproc)
# Warnings stop the build where asked (CI): WERROR=ON.
WERROR ?= OFF
FUZZ_SECONDS ?= 60

.PHONY: deps configure build run test sanitize fuzz bench install package package-check screenshot clean

deps:
	tools/install-deps

# The suite runs on the build users get: Release with Debian's hardening
# flags, as the package is made, so what the optimiser changes is tested too.
export DEB_BUILD_MAINT_OPTIONS = hardening=+all
SHIPPED_FLAGS = -DCMAKE_BUILD_TYPE=Release \
  -DCMAKE_CXX_FLAGS="$$(dpkg-buildflags --get CPPFLAGS) $$(dpkg-buildflags --get CXXFLAGS)" \
  -DCMAKE_EXE_LINKER_FLAGS="$$(dpkg-buildflags --get LDFLAGS)"

configure: deps
	cmake -S . -B $(BUILD) -DCHIMEWELL_BUILD_TESTS=ON -DCHIMEWELL_WARNINGS_AS_ERRORS=$(WERROR) \
	  $(SHIPPED_FLAGS)

build: configure
	cmake --build $(BUILD) -j $(JOBS)

# Only the program: the tests are for `make test`.
run: configure
	cmake --build $(BUILD) -j $(JOBS) --target chimewell
	$(BUILD)/bin/chimewell

test: build
	QT_QPA_PLATFORM=offscreen ctest --test-dir $(BUILD) --output-on-failure -j $(JOBS)

# The suite again with AddressSanitizer and UndefinedBehaviorSanitizer, which
# stop a test at their first report. Optimised, so that what the optimiser
# makes of the code is in sight, with the toolkit's own checks kept.
sanitize: deps
	cmake -S . -B $(BUILD)-sanitize -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG="-g -O1" \
	  -DCHIMEWELL_BUILD_TESTS=ON -DCHIMEWELL_SANITIZE=ON -DCHIMEWELL_WARNINGS_AS_ERRORS=$(WERROR)
	cmake --build $(BUILD)-sanitize -j $(JOBS)
	QT_QPA_PLATFORM=offscreen ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 \
	  UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1 \
	  ctest --test-dir $(BUILD)-sanitize --output-on-failure -j $(JOBS)

# Hostile input for the readers, FUZZ_SECONDS for each target; repeat rules
# once more on the optimised build alone, as users run them.
FUZZ_FLAGS = -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCHIMEWELL_FUZZ=ON -DCHIMEWELL_BUILD_TESTS=OFF -DCHIMEWELL_WARNINGS_AS_ERRORS=$(WERROR)
fuzz: deps
	cmake -S . -B $(BUILD)-fuzz $(FUZZ_FLAGS)
	cmake --build $(BUILD)-fuzz -j $(JOBS) --target fuzzers
	cmake -S . -B $(BUILD)-fuzz-optimised $(FUZZ_FLAGS) -DCHIMEWELL_FUZZ_CHECKS=
	cmake --build $(BUILD)-fuzz-optimised -j $(JOBS) --target fuzz_repeatrule
	tools/run-fuzzers $(BUILD)-fuzz $(FUZZ_SECONDS)
	tools/run-fuzzers $(BUILD)-fuzz-optimised $(FUZZ_SECONDS)

bench: deps
	cmake -S . -B $(BUILD)-bench -DCMAKE_BUILD_TYPE=Release -DCHIMEWELL_BUILD_TESTS=OFF -DCHIMEWELL_BUILD_BENCH=ON
	cmake --build $(BUILD)-bench -j $(JOBS)
	tools/run-benchmarks $(BUILD)-bench

# A Release build of the program alone, installed without its debug information.
install: deps
	cmake -S . -B $(BUILD)-release -DCMAKE_BUILD_TYPE=Release -DCHIMEWELL_BUILD_TESTS=OFF
	cmake --build $(BUILD)-release -j $(JOBS)
	cmake --install $(BUILD)-release --strip $(if $(PREFIX),--prefix $(PREFIX))

# The Debian package, chimewell_<version>_<arch>.deb in build-package: a Release
# build of the program alone with Debian's hardening flags, stripped, then
# checked by lintian.
package: deps
	cmake -S . -B $(BUILD)-package -DCHIMEWELL_BUILD_TESTS=OFF $(SHIPPED_FLAGS)
	cmake --build $(BUILD)-package -j $(JOBS)
	tools/check-package $(BUILD)-package

# The package installed, run and removed in a fresh Debian 12 root (minutes).
package-check: package
	tools/package-check $(BUILD)-package

screenshot: build
	tools/screenshot

clean:
	rm -rf $(BUILD) $(BUILD)-bench $(BUILD)-release $(BUILD)-package $(BUILD)-sanitize \
	  $(BUILD)-fuzz $(BUILD)-fuzz-optimised
