# Front door of the project: `make play` plays a local game, `make test` runs
# every test. Both install what a fresh Debian 12 machine is missing; `make
# play`, `make install` and `make deb` (the Debian package) build the two
# programs alone and need none of the test tools.
# `make test SANITIZE=1` runs every test with AddressSanitizer and UBSan in a
# build of its own (build-sanitize). `make deb ARCH=arm64` (or armhf) makes
# the package for Raspberry Pi OS and other ARM boards with Debian's cross
# compiler, in a build of its own (build-arm64); the tests run those
# programs under qemu.
PREFIX  ?= /usr/local
JOBS    ?= $(shell nproc 2>/dev/null || echo 2)
# Tests spend most of their time waiting (the end-to-end ones at a caller's
# pace), so two run per core.
TEST_JOBS ?= $(shell echo $$(( $(JOBS) * 2 )))
# The Debian architecture the programs are built for: this machine's, or
# another with Debian's cross compiler and that architecture's libraries.
# Only `make ... ARCH=x` names it: an ARCH of the environment (kernel builds
# set one) does not count.
NATIVE_ARCH := $(shell dpkg --print-architecture 2>/dev/null)
ifneq ($(origin ARCH),command line)
ARCH        := $(NATIVE_ARCH)
endif
# The ARM architectures `make test` builds for and runs under qemu.
FOREIGN_ARCHES := arm64 armhf
ifneq ($(ARCH),$(NATIVE_ARCH))
ifeq ($(wildcard cmake/cross/$(ARCH).cmake),)
$(error ARCH=$(ARCH): cross builds are made for $(FOREIGN_ARCHES) (cmake/cross/<arch>.cmake))
endif
BUILD        ?= build-$(ARCH)
CMAKE_FLAGS  += -DCMAKE_TOOLCHAIN_FILE=$(CURDIR)/cmake/cross/$(ARCH).cmake
# The C++ run-time libraries of the architecture too, where dpkg-shlibdeps
# finds which packages the programs depend on.
CROSS_PACKAGES := crossbuild-essential-$(ARCH) libncurses-dev:$(ARCH) libsodium-dev:$(ARCH) \
                  libstdc++6:$(ARCH) libgcc-s1:$(ARCH)
endif
ifeq ($(SANITIZE),1)
BUILD        ?= build-sanitize
CMAKE_FLAGS  += -DQL_SANITIZE=ON
# The end-to-end tests preload faketime into the door ahead of the sanitizer.
TEST_ENV     := ASAN_OPTIONS=verify_asan_link_order=0 UBSAN_OPTIONS=print_stacktrace=1 \
                LSAN_OPTIONS=suppressions=$(CURDIR)/tests/sanitize/lsan.supp
# The fuzz targets carry the same sanitizers already.
FUZZ_DEP     :=
else
BUILD        ?= build
FUZZ_DEP     := fuzz-build
endif
# The fuzz targets are built apart with clang; `make test` runs each briefly.
FUZZ_BUILD   ?= $(BUILD)/fuzz
FUZZ_SECONDS ?= 300

# Debian packages the two programs need to build (libsodium for the
# league's signatures), those of a cross build, and dpkg-shlibdeps (which
# cpack finds the programs with through file) for the Debian package.
PROGRAM_PACKAGES := cmake g++ make pkg-config libncurses-dev libsodium-dev $(CROSS_PACKAGES)
DEB_PACKAGES     := dpkg-dev file
# What the tests and the end-to-end runs need besides; clang and its
# run-time libraries (libFuzzer, the sanitizers) for the fuzz targets; binkd
# to carry a league's packets between two boards; Chromium, headless, for a
# caller in a web page's terminal and for the standings page, which tidy
# validates. The tests build the Debian package too and check it with
# lintian, check the timed event's systemd units with systemd-analyze and
# the recipes' TOML with Python, and run the ARM programs under qemu with
# each one's own faketime.
TEST_PACKAGES    := $(PROGRAM_PACKAGES) $(DEB_PACKAGES) libgtest-dev libvterm-dev tmux \
                    faketime clang-14 libclang-rt-14-dev binkd chromium tidy lintian systemd \
                    python3 qemu-user-static $(foreach a,$(FOREIGN_ARCHES),libfaketime:$(a))
# The benchmarks count the door's system calls (directory listings, fsyncs,
# wake-ups) with strace.
BENCH_PACKAGES   := strace

.PHONY: all deps program-deps deb-deps node-deps configure build programs foreign-programs \
        fuzz-build test test-long fuzz play bench install deb clean

all: build

# Installs the Debian packages of $(1) that are missing when run as root;
# otherwise names them with the apt-get line that installs them.
define install-missing
	@missing=""; \
	for p in $(1); do \
	  dpkg-query -W -f='$${Status}' $$p 2>/dev/null | grep -q 'install ok installed' || missing="$$missing $$p"; \
	done; \
	if [ -n "$$missing" ]; then \
	  if [ "$$(id -u)" = 0 ]; then \
	    echo "Installing:$$missing"; \
	    apt-get update -qq && DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends $$missing; \
	  else \
	    echo "Missing packages:$$missing"; \
	    echo "Run as root:  apt-get update && apt-get install -y --no-install-recommends$$missing"; \
	    exit 1; \
	  fi; \
	fi
endef

# dpkg installs another architecture's packages once it knows the
# architecture (run as root; otherwise it names the command).
define add-architectures
	@for a in $(1); do \
	  [ "$$a" = "$(NATIVE_ARCH)" ] && continue; \
	  dpkg --print-foreign-architectures | grep -qx "$$a" && continue; \
	  if [ "$$(id -u)" = 0 ]; then \
	    echo "Adding the architecture $$a"; dpkg --add-architecture "$$a"; \
	  else \
	    echo "Run as root:  dpkg --add-architecture $$a && apt-get update"; exit 1; \
	  fi; \
	done
endef

deps:
	$(call add-architectures,$(ARCH) $(FOREIGN_ARCHES))
	$(call install-missing,$(TEST_PACKAGES))

program-deps:
	$(call add-architectures,$(ARCH))
	$(call install-missing,$(PROGRAM_PACKAGES))

deb-deps:
	$(call add-architectures,$(ARCH))
	$(call install-missing,$(PROGRAM_PACKAGES) $(DEB_PACKAGES))

# The build folder serves both: a fresh one is configured for the two
# programs alone by `make play`, `make install` and `make deb`, and with the
# tests by `make test` (the programs are built the same either way).
$(FUZZ_BUILD)/CMakeCache.txt:
	CC=clang-14 CXX=clang++-14 cmake -S fuzz -B $(FUZZ_BUILD)

programs: program-deps
	@[ -f $(BUILD)/CMakeCache.txt ] || cmake -S . -B $(BUILD) -DQL_TESTS=OFF $(CMAKE_FLAGS)
	cmake --build $(BUILD) --target qlexor qlconfig -j $(JOBS)

# The programs for the ARM boards, each in build-<arch>, for the tests that
# run them under qemu and check their packages.
foreign-programs:
	@for a in $(FOREIGN_ARCHES); do \
	  $(MAKE) --no-print-directory programs ARCH=$$a BUILD=build-$$a SANITIZE= || exit 1; \
	done

configure: deps
	@grep -qx 'QL_TESTS:BOOL=ON' $(BUILD)/CMakeCache.txt 2>/dev/null || \
	  cmake -S . -B $(BUILD) -DQL_TESTS=ON $(CMAKE_FLAGS)

build: configure
	cmake --build $(BUILD) -j $(JOBS)

# Node.js and npm run the tests that hand the door its caller the way
# Node.js boards do (node-pty, xterm.js); Debian's packages when there are
# none. The test packages are the ones pinned in tests/node/package-lock.json.
node-deps:
	@if ! command -v node >/dev/null || ! command -v npm >/dev/null; then \
	  if [ "$$(id -u)" = 0 ]; then \
	    apt-get update -qq && DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends nodejs npm; \
	  else \
	    echo "Run as root:  apt-get update && apt-get install -y --no-install-recommends nodejs npm"; \
	    exit 1; \
	  fi; \
	fi
	@[ tests/node/node_modules/.package-lock.json -nt tests/node/package-lock.json ] || \
	  npm ci --prefix tests/node --no-audit --no-fund --loglevel=error

fuzz-build: deps $(FUZZ_BUILD)/CMakeCache.txt
	cmake --build $(FUZZ_BUILD) -j $(JOBS)

test: build node-deps $(FUZZ_DEP) foreign-programs
	cd $(BUILD) && $(TEST_ENV) ctest --output-on-failure -j $(TEST_JOBS)

# The long runs of what `make test` runs short: sixteen nodes playing 3,200
# rounds in one door directory through a month change.
test-long: build
	QL_MANY_NODES_ROUNDS=100 $(BUILD)/tests/many_nodes_test

# Each fuzz target for FUZZ_SECONDS (5 minutes) in turn; new inputs are
# kept in $(FUZZ_BUILD)/runs/<target>/corpus, crashes in .../crashes.
fuzz: fuzz-build
	sh $(FUZZ_BUILD)/run_all.sh $(FUZZ_SECONDS)

# A ready door directory: the example configuration, the dictionary and the
# help text are copied in (player files already there are kept), and the
# game starts in local mode on this terminal.
play: programs
	mkdir -p $(BUILD)/demo
	cp examples/QLEXOR.CFG examples/QLEXOR.Dic examples/QLEXOR.HLP $(BUILD)/demo/
	cd $(BUILD)/demo && ../qlexor LOCAL

bench: build
	$(call install-missing,$(BENCH_PACKAGES))
	cmake --build $(BUILD) --target benchmarks -j $(JOBS)
	@for b in $(BUILD)/bench/*_bench; do [ -x "$$b" ] && "$$b"; done; true

install: programs
	cmake --install $(BUILD) --prefix $(PREFIX)

# The Debian package, made in $(BUILD)/: install it with dpkg -i. Its
# maintainer is whoever builds it: MAINTAINER="Name <address>", or Debian's
# DEBFULLNAME and DEBEMAIL; without them, the default of
# packaging/DebianPackage.cmake.
MAINTAINER ?= $(if $(DEBEMAIL),$(if $(findstring <,$(DEBEMAIL)),$(DEBEMAIL),$(if $(DEBFULLNAME),$(DEBFULLNAME) <$(DEBEMAIL)>,$(DEBEMAIL))))
deb: deb-deps programs
	cd $(BUILD) && cpack -G DEB $(if $(MAINTAINER),-D 'CPACK_DEBIAN_PACKAGE_MAINTAINER=$(MAINTAINER)')

clean:
	rm -rf $(BUILD)
