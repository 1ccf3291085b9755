# Front door of the project: `make play` plays a local game, `make test` runs
# every test. Both install what a fresh Debian 12 machine is missing.
BUILD   ?= build
PREFIX  ?= /usr/local
JOBS    ?= $(shell nproc 2>/dev/null || echo 2)

# Debian packages the build, the tests and the end-to-end runs need.
PACKAGES := cmake g++ make pkg-config libncurses-dev libgtest-dev libgmock-dev \
            libvterm-dev tmux faketime
APT_LINE := apt-get install -y --no-install-recommends $(PACKAGES)

.PHONY: all deps configure build test test-long play bench install clean

all: build

deps:
	@missing=""; \
	for p in $(PACKAGES); do \
	  dpkg-query -W -f='$${Status}' $$p 2>/dev/null | grep -q 'install ok installed' || missing="$$missing $$p"; \
	done; \
	if [ -n "$$missing" ]; then \
	  if [ "$$(id -u)" = 0 ]; then \
	    echo "Installing:$$missing"; \
	    apt-get update -qq && DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends $$missing; \
	  else \
	    echo "Missing packages:$$missing"; \
	    echo "Run as root:  apt-get update && $(APT_LINE)"; \
	    exit 1; \
	  fi; \
	fi

$(BUILD)/CMakeCache.txt:
	cmake -S . -B $(BUILD)

configure: deps $(BUILD)/CMakeCache.txt

build: configure
	cmake --build $(BUILD) -j $(JOBS)

test: build
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS)

# The long runs of what `make test` runs short: sixteen nodes playing 3,200
# rounds in one door directory through a month change.
test-long: build
	QL_MANY_NODES_ROUNDS=100 $(BUILD)/tests/many_nodes_test

# A ready door directory: the examples are copied in (player files already
# there are kept), and the game starts in local mode on this terminal.
play: build
	mkdir -p $(BUILD)/demo
	cp examples/* $(BUILD)/demo/
	cd $(BUILD)/demo && ../qlexor LOCAL

bench: build
	cmake --build $(BUILD) --target benchmarks -j $(JOBS)
	@for b in $(BUILD)/bench/*_bench; do [ -x "$$b" ] && "$$b"; done; true

install: build
	cmake --install $(BUILD) --prefix $(PREFIX)

clean:
	rm -rf $(BUILD)
