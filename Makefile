# Everything a fresh Debian machine needs: `make run` plays, `make test` tests.
BUILD      ?= build
ASAN_BUILD ?= build-asan
JOBS       ?= $(shell nproc 2>/dev/null || echo 2)
CMAKE_ARGS ?=
# Extra options for `make run` (the game starts at the splash, then the menu).
ARGS       ?=

WEB_BUILD  ?= build-web
WEB_OBJ    ?= build-web-cmake
# Debian's emcc finds Debian's node modules (acorn) only through NODE_PATH.
WEB_ENV    = NODE_PATH=/usr/share/nodejs

.PHONY: all deps configure build run test content test-asan soak bench clean playground web web-deps serve-web test-web web-pictures bench-web install play-check

all: build

deps:
	./scripts/install-deps

$(BUILD)/CMakeCache.txt:
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo $(CMAKE_ARGS)

configure: deps $(BUILD)/CMakeCache.txt

build: configure
	cmake --build $(BUILD) -j $(JOBS)

run: build
	./$(BUILD)/wildhood $(ARGS)

# Rewrites every generated file of content/ and tests/e2e/data from its
# generator (content/MANIFEST.json lists them); the test suite checks that
# doing so changes nothing.
content:
	python3 scripts/content/generate

# The character playground: the fox, its camera and a dummy to bite.
playground: build
	./$(BUILD)/wildhood --scene Playground $(PLAYGROUND_ARGS)

test: build
	cd $(BUILD) && ALSOFT_DRIVERS=null ctest --output-on-failure -j $(JOBS)

$(ASAN_BUILD)/CMakeCache.txt:
	cmake -S . -B $(ASAN_BUILD) -DCMAKE_BUILD_TYPE=Debug -DWH_SANITIZE=ON $(CMAKE_ARGS)

# The sanitizer runtime of GCC 12 misreads a dynamic TLS block (Mesa's driver
# has them) as an old glibc's when the block happens to start at one offset of
# a page, and its leak checker then crashes at exit ("Tracer caught signal
# 11") now and then; intercept_tls_get_addr=0 turns that reading off.
SAN_ENV = ALSOFT_DRIVERS=null ASAN_OPTIONS=detect_leaks=1:intercept_tls_get_addr=0 UBSAN_OPTIONS=print_stacktrace=1

test-asan: deps $(ASAN_BUILD)/CMakeCache.txt
	cmake --build $(ASAN_BUILD) -j $(JOBS)
	cd $(ASAN_BUILD) && $(SAN_ENV) ctest --output-on-failure -j $(JOBS) -LE no-asan

# The fault tests' long forms (tests/faults; every CI run has their short
# forms): 150 SIGKILLs of the game, each store checked and played on, and an
# hour of the bot's play with memory sampled, in the ordinary build; then
# thousands of mutated scene files, templates, equip texts and input scripts
# under the sanitizers. About a quarter of an hour once built. WH_FAULT_SEED=N
# draws other cases.
SOAK_ENV = WH_SOAK=1 ALSOFT_DRIVERS=null WH_STORE_PATH=:memory:
soak: build $(ASAN_BUILD)/CMakeCache.txt
	cmake --build $(ASAN_BUILD) -j $(JOBS) --target test_faults wildhood
	cd $(BUILD) && $(SOAK_ENV) ./tests/test_faults --gtest_filter='KilledGame.*:LongPlay.*'
	cd $(ASAN_BUILD) && $(SOAK_ENV) $(SAN_ENV) ./tests/test_faults --gtest_filter='Mutated*'

# A new player's hour, played by keys and clicks in a real window on a
# virtual display: the menu, a new life as each animal, the first three tasks,
# a fight with a black cat, a death, RESTART and PLAY with the level kept.
# Screenshots in docs/play/; about three minutes. Not part of `make test`
# (docs/play-check.md).
play-check: build
	./scripts/play-check $(PLAY_CHECK_ARGS)

# Every bench program, then one table of the figures that have goals
# (bench/goals.json); each program's full output lands in $(BUILD)/bench-output.
bench: build
	./scripts/bench-table $(BUILD)

# Installs the game under PREFIX (default /usr/local): bin/wildhood, its
# content in share/wildhood, a menu entry and an icon.
PREFIX ?= /usr/local
install: build
	cmake --install $(BUILD) --prefix $(PREFIX)

clean:
	rm -rf $(BUILD) $(ASAN_BUILD)

# The web build: $(WEB_BUILD)/ is a static folder (index.html, wildhood.js,
# .wasm, .data, the service worker, the app manifest and icons, and a .br and
# .gz copy beside each file) that any web server can hand to a phone's browser.
web-deps:
	./scripts/install-web-deps

web: web-deps
	$(WEB_ENV) emcmake cmake -S . -B $(WEB_OBJ) -DCMAKE_BUILD_TYPE=Release \
	    -DCMAKE_RUNTIME_OUTPUT_DIRECTORY=$(abspath $(WEB_BUILD))
	$(WEB_ENV) cmake --build $(WEB_OBJ) -j $(JOBS) --target wh_web_pack

# Serves the web folder to the local network, each file compressed as the
# browser accepts (from the .br/.gz copies): a phone on the same network
# opens http://<this machine's address>:$(WEB_PORT)/ (?scene=NAME starts a scene).
WEB_PORT ?= 8000
serve-web: web
	./scripts/serve-web $(WEB_BUILD) --port $(WEB_PORT) --bind 0.0.0.0

# Plays the web build in headless Chromium as a phone: taps, the stick,
# DRINK in the water, a reload that keeps the progress, the bytes the save
# writes, the first load throttled, an offline start. Its pictures go to
# out/web-pictures/ (never into the checkout's docs/).
test-web: web
	./scripts/web-test

# The same run, writing its pictures over docs/web-*.png.
web-pictures: web
	./scripts/web-test $(WEB_BUILD) docs

# Frame time of the same scene in headless Chromium and in the desktop build.
bench-web: web build
	./scripts/web-bench
