# vorn_add_tests(NAME <target> DIR <folders...> LIBS <libs...> [LENTOS <tests per shard>])
# Builds every *.cpp of the DIR folders into one test binary and registers it with CTest as a few shards.
#
# A process per test paid the program's start (loading every module library) and the kernel's work for it
# on each of thousands of tests, several times the tests' own cost. Each shard is one process that runs a
# slice of the binary's tests (GoogleTest's GTEST_TOTAL_SHARDS and GTEST_SHARD_INDEX: every Nth test, so a
# slice mixes suites), enough shards for ctest to keep every core busy. A failing shard's output names the
# failing tests; `bin/<target> --gtest_filter=...` runs one alone. A binary of slow tests (programs started,
# servers, the demonstration installation) says LENTOS: smaller shards, started first, so that none of them
# is left running alone at the end of the pass.
set(VORN_TESTES_POR_LOTE 24 CACHE STRING "Tests per CTest shard (one process each)")

function(vorn_add_tests)
  cmake_parse_arguments(T "" "NAME;LENTOS" "DIR;LIBS" ${ARGN})
  if(NOT VORN_BUILD_TESTS)
    return()
  endif()
  set(_srcs)
  foreach(_dir ${T_DIR})
    file(GLOB _s CONFIGURE_DEPENDS ${_dir}/*.cpp)
    list(APPEND _srcs ${_s})
  endforeach()
  if(NOT _srcs)
    return()
  endif()
  add_executable(${T_NAME} ${_srcs})
  target_link_libraries(${T_NAME} PRIVATE ${T_LIBS} vorn_testsupport GTest::gtest GTest::gtest_main vorn_warnings)
  vorn_unity(${T_NAME} TESTE)
  # Module libraries are often reached only by class name: keep them loaded.
  target_link_options(${T_NAME} PRIVATE -Wl,--no-as-needed)
  vorn_registrar_lotes(${T_NAME} "${_srcs}" "${T_LENTOS}")
endfunction()

# The number of shards comes from the tests declared in the sources (a count read at configure time; the
# sources are globbed with CONFIGURE_DEPENDS, so an added file reconfigures).
function(vorn_registrar_lotes alvo fontes lentos)
  set(_porLote ${VORN_TESTES_POR_LOTE})
  set(_custo 1)
  if(lentos)
    set(_porLote ${lentos})
    set(_custo 100)
  endif()
  set(_n 0)
  foreach(_f ${fontes})
    file(STRINGS ${_f} _testes REGEX "^(TEST|TEST_F|TEST_P)\\(")
    list(LENGTH _testes _k)
    math(EXPR _n "${_n} + ${_k}")
  endforeach()
  math(EXPR _lotes "(${_n} + ${_porLote} - 1) / ${_porLote}")
  if(_lotes LESS 1)
    set(_lotes 1)
  endif()
  math(EXPR _ultimo "${_lotes} - 1")
  foreach(_i RANGE ${_ultimo})
    set(_nome ${alvo}/${_i})
    add_test(NAME ${_nome} COMMAND ${alvo})
    set_tests_properties(${_nome} PROPERTIES TIMEOUT 900 LABELS ${alvo} COST ${_custo}
      ENVIRONMENT "GTEST_TOTAL_SHARDS=${_lotes};GTEST_SHARD_INDEX=${_i}")
  endforeach()
endfunction()
