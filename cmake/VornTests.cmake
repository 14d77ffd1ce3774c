# vorn_add_tests(NAME <target> DIR <folders...> LIBS <libs...> [LENTOS <tests per shard>])
# Builds every *.cpp of the DIR folders into one test binary and registers it with CTest as a few shards.
#
# A process per test paid the program's start (loading every module library) and the kernel's work for it
# on each of thousands of tests, several times the tests' own cost. Each shard is one process that runs a
# slice of the binary's tests (whole suites, see below), enough shards for ctest to keep every core busy. A failing shard's output names the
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
  target_link_libraries(${T_NAME} PRIVATE ${T_LIBS} vorn_testsupport GTest::gtest vorn_warnings)
  target_compile_definitions(${T_NAME} PRIVATE ${VORN_DEFINICOES_TESTE})
  # Every test unit prints JSON the same way: the precompiled header holds the printer, or, without one, each
  # unit includes it first.
  if(NOT VORN_USA_PRECOMPILADOS)
    target_compile_options(${T_NAME} PRIVATE -include ${CMAKE_SOURCE_DIR}/tests/support/ImpressaoJson.h)
  endif()
  vorn_unity(${T_NAME} TESTE)
  vorn_precompilados(${T_NAME} TESTE)
  # Module libraries are often reached only by class name: keep them loaded.
  target_link_options(${T_NAME} PRIVATE -Wl,--no-as-needed)
  vorn_registrar_lotes(${T_NAME} "${_srcs}" "${T_LENTOS}")
endfunction()

# Shards are whole suites, in the order of the sources: a suite's tests share one process, so what a
# fixture or the test support builds once per process (a prepared database, a server started in
# SetUpTestSuite) is built once per suite, not once per shard. The suites are read from the sources at
# configure time (globbed with CONFIGURE_DEPENDS, so an added file reconfigures); each shard but the last
# names its suites, and the last runs every test the others do not name, so a test the reading misses still
# runs. Suites whose files take the same prepared demonstration (`PreparoDemoCompleta(N)`) share a shard, so
# that its process fills that demonstration once: spread over four shards, the four suites on 2,000 entries
# filled it four times.
function(vorn_registrar_lotes alvo fontes lentos)
  set(_porLote ${VORN_TESTES_POR_LOTE})
  set(_custo 1)
  if(lentos)
    set(_porLote ${lentos})
    set(_custo 100)
  endif()
  # Suites in first-seen order, with their number of tests and their filter patterns.
  set(_suites)
  foreach(_f ${fontes})
    file(STRINGS ${_f} _preparos REGEX "PreparoDemoCompleta\\([0-9]+\\)")
    set(_preparo "")
    if(_preparos MATCHES "PreparoDemoCompleta\\(([0-9]+)\\)")
      set(_preparo "demo${CMAKE_MATCH_1}")
    endif()
    file(STRINGS ${_f} _testes REGEX "^(TEST|TEST_F|TEST_P)\\(")
    foreach(_t ${_testes})
      if(NOT _t MATCHES "^(TEST|TEST_F|TEST_P)\\(([A-Za-z0-9_]+)")
        continue()
      endif()
      set(_s ${CMAKE_MATCH_2})
      if(NOT DEFINED _n_${_s})
        list(APPEND _suites ${_s})
        set(_n_${_s} 0)
        set(_p_${_s} "${_s}.*")
        set(_c_${_s} "${_preparo}")
      endif()
      math(EXPR _n_${_s} "${_n_${_s}} + 1")
      # A parameterised suite's tests are named <instantiation>/<suite>.<test>/<n>.
      if(CMAKE_MATCH_1 STREQUAL "TEST_P")
        set(_p_${_s} "*/${_s}.*")
      endif()
    endforeach()
  endforeach()
  # The suites of one prepared demonstration moved together, to where the first of them stands.
  set(_ordem)
  foreach(_s ${_suites})
    if(_s IN_LIST _ordem)
      continue()
    endif()
    if(_c_${_s} STREQUAL "")
      list(APPEND _ordem ${_s})
    else()
      foreach(_t ${_suites})
        if(_c_${_t} STREQUAL _c_${_s})
          list(APPEND _ordem ${_t})
        endif()
      endforeach()
    endif()
  endforeach()
  # Whole suites into shards of about _porLote tests; a larger suite is a shard of its own, and so are the
  # suites of one prepared demonstration together.
  set(_lotes)
  set(_atual)
  set(_k 0)
  set(_preparoAtual "")
  foreach(_s ${_ordem})
    if(_atual AND _k GREATER_EQUAL _porLote AND (_c_${_s} STREQUAL "" OR NOT _c_${_s} STREQUAL _preparoAtual))
      list(JOIN _atual ":" _filtro)
      list(APPEND _lotes "${_filtro}")
      set(_atual)
      set(_k 0)
    endif()
    list(APPEND _atual "${_p_${_s}}")
    math(EXPR _k "${_k} + ${_n_${_s}}")
    set(_preparoAtual "${_c_${_s}}")
  endforeach()
  list(LENGTH _lotes _nLotes)
  set(_nomeados)
  set(_i 0)
  foreach(_filtro ${_lotes})
    vorn_registrar_lote(${alvo} ${_i} ${_custo} "--gtest_filter=${_filtro}")
    list(APPEND _nomeados "${_filtro}")
    math(EXPR _i "${_i} + 1")
  endforeach()
  if(_nomeados)
    list(JOIN _nomeados ":" _outros)
    vorn_registrar_lote(${alvo} ${_i} ${_custo} "--gtest_filter=-${_outros}")
  else()
    vorn_registrar_lote(${alvo} ${_i} ${_custo} "")
  endif()
endfunction()

function(vorn_registrar_lote alvo indice custo filtro)
  set(_nome ${alvo}/${indice})
  if(filtro)
    add_test(NAME ${_nome} COMMAND ${alvo} ${filtro})
  else()
    add_test(NAME ${_nome} COMMAND ${alvo})
  endif()
  set_tests_properties(${_nome} PROPERTIES TIMEOUT 900 LABELS ${alvo} COST ${custo})
endfunction()
