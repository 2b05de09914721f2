# Build the sample program.
CC ?= gcc
CFLAGS := -O2 -Wall
SOURCES := $(wildcard src/*.c)
OBJECTS := $(patsubst %.c,%.o,$(SOURCES))

.PHONY: all clean

all: sample

sample: $(OBJECTS)
	$(CC) $(CFLAGS) -o $@ $^

ifeq ($(DEBUG),1)
CFLAGS += -g
endif

clean:
	@rm -f sample $(OBJECTS) # tidy
	@echo "done"
