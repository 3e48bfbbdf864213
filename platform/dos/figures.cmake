# Run once VEMO.EXE is linked (cmake -P): its size, the conventional
# memory its header asks DOS for, and its code against the segment's
# budget, printed for the build's log and put into the zip's README.TXT
# and FILE_ID.DIZ, so that what the sysop reads is what was built. Fails
# where the code has passed its budget.
#
# -D EXE=VEMO.EXE -D MAP=VEMO.MAP -D SOURCE=<sources> -D BINARY=<build>
# -D PROJECT_VERSION=1.0.0 -D BUDGET=<bytes of code allowed>

# The little-endian 16-bit word at byte `at` of the hex dump `hex`.
function(header_word hex at out)
  math(EXPR low "${at} * 2")
  math(EXPR high "${at} * 2 + 2")
  string(SUBSTRING "${hex}" ${low} 2 low_byte)
  string(SUBSTRING "${hex}" ${high} 2 high_byte)
  math(EXPR value "0x${high_byte}${low_byte}")
  set(${out} ${value} PARENT_SCOPE)
endfunction()

# Digits in threes, as the documents write figures: 92,048.
function(with_commas number out)
  set(text "${number}")
  set(grouped "")
  string(LENGTH "${text}" length)
  while(length GREATER 3)
    math(EXPR cut "${length} - 3")
    string(SUBSTRING "${text}" ${cut} 3 last)
    string(SUBSTRING "${text}" 0 ${cut} text)
    set(grouped ",${last}${grouped}")
    string(LENGTH "${text}" length)
  endwhile()
  set(${out} "${text}${grouped}" PARENT_SCOPE)
endfunction()

file(SIZE "${EXE}" exe_bytes)
file(READ "${EXE}" header LIMIT 12 HEX)
# The MZ header: bytes in the last 512-byte page, pages, relocations,
# header paragraphs, and the paragraphs to give the program beyond its
# image (its heap and stack), which DOS must have free.
header_word("${header}" 2 last_page)
header_word("${header}" 4 pages)
header_word("${header}" 8 header_paragraphs)
header_word("${header}" 10 extra_paragraphs)
if(last_page EQUAL 0)
  set(last_page 512)
endif()
# DOS's 256-byte program segment prefix comes in front of the image.
math(EXPR memory_bytes "(${pages} - 1) * 512 + ${last_page} \
- ${header_paragraphs} * 16 + ${extra_paragraphs} * 16 + 256")
# In KiB to a tenth, rounded.
math(EXPR tenths "(${memory_bytes} * 10 + 512) / 1024")
math(EXPR whole "${tenths} / 10")
math(EXPR tenth "${tenths} % 10")
set(memory_kib "${whole}.${tenth}")

file(STRINGS "${MAP}" text_line REGEX "^\\.text +0x[0-9a-f]+ +0x[0-9a-f]+")
string(REGEX REPLACE "^\\.text +0x[0-9a-f]+ +(0x[0-9a-f]+).*" "\\1"
  code_hex "${text_line}")
math(EXPR code_bytes "${code_hex}")
math(EXPR room "${BUDGET} - ${code_bytes}")

with_commas(${exe_bytes} VEMO_DOS_EXE_BYTES)
with_commas(${memory_bytes} VEMO_DOS_MEMORY_BYTES)
set(VEMO_DOS_MEMORY_KIB ${memory_kib})
configure_file("${SOURCE}/packaging/dos/README.TXT" "${BINARY}/README.TXT"
  @ONLY NEWLINE_STYLE CRLF)
configure_file("${SOURCE}/packaging/dos/FILE_ID.DIZ" "${BINARY}/FILE_ID.DIZ"
  @ONLY NEWLINE_STYLE CRLF)
file(WRITE "${BINARY}/VEMO.FIGURES"
  "exe_bytes=${exe_bytes}\nmemory_bytes=${memory_bytes}\n"
  "code_bytes=${code_bytes}\ncode_budget=${BUDGET}\n")

with_commas(${code_bytes} code_shown)
with_commas(${BUDGET} budget_shown)
message(STATUS "VEMO.EXE: ${VEMO_DOS_EXE_BYTES} bytes, needs \
${VEMO_DOS_MEMORY_BYTES} bytes of conventional memory; code ${code_shown} \
of its ${budget_shown}-byte budget, ${room} bytes left")
if(room LESS 0)
  message(FATAL_ERROR "VEMO.EXE's code is ${code_shown} bytes, past its \
budget of ${budget_shown}: make room before adding more")
endif()
