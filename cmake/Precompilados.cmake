# Precompiled headers (Clang only). Every unity batch parsed the framework's common headers and instantiated
# their templates again, about a fifth of a batch's compile time; a precompiled header built once is loaded
# instead. Two are built, one for position-independent code (libraries, the program's objects) and one for
# executables (test binaries), since Clang refuses a header built with the other; each target reuses the
# one of its kind, so the whole build makes two. Clang accepts macros defined on a target's command line
# that the header was built without, so the targets' own definitions need not match; none of the headers
# below reads them. GCC's precompiled headers are several times larger and gained nothing (docs/decisions.md
# "Build"): the optimised profile, built with GCC, does without.
option(VORN_PRECOMPILADOS "Precompiled common headers (Clang)" ON)

set(VORN_PRECOMPILADOS_BIBLIOTECA
    <algorithm> <filesystem> <functional> <map> <memory> <optional> <string> <variant> <vector>
    <fmt/format.h> <nlohmann/json.hpp>
    "${CMAKE_SOURCE_DIR}/framework/base/Data.h" "${CMAKE_SOURCE_DIR}/framework/base/Decimal.h"
    "${CMAKE_SOURCE_DIR}/framework/base/Erros.h" "${CMAKE_SOURCE_DIR}/framework/base/Texto.h"
    "${CMAKE_SOURCE_DIR}/framework/data/TnClientDataSet.h" "${CMAKE_SOURCE_DIR}/framework/db/Conexao.h"
    "${CMAKE_SOURCE_DIR}/framework/db/Esquema.h" "${CMAKE_SOURCE_DIR}/framework/db/RotinasSQL.h"
    "${CMAKE_SOURCE_DIR}/framework/db/RowSet.h" "${CMAKE_SOURCE_DIR}/framework/dm/Instancias.h"
    "${CMAKE_SOURCE_DIR}/framework/dm/RegistrarCadastro.h" "${CMAKE_SOURCE_DIR}/framework/dm/Registro.h"
    "${CMAKE_SOURCE_DIR}/framework/dm/TnDMClientDataSet.h" "${CMAKE_SOURCE_DIR}/framework/dm/TnDMPowerParam.h"
    "${CMAKE_SOURCE_DIR}/framework/messages/Dialogos.h" "${CMAKE_SOURCE_DIR}/framework/messages/Excecoes.h"
    "${CMAKE_SOURCE_DIR}/framework/session/Sessao.h")
set(VORN_PRECOMPILADOS_TESTE ${VORN_PRECOMPILADOS_BIBLIOTECA} <gtest/gtest.h>
    "${CMAKE_SOURCE_DIR}/tests/support/BancoTeste.h")

set(VORN_USA_PRECOMPILADOS OFF)
if(VORN_PRECOMPILADOS AND CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
  set(VORN_USA_PRECOMPILADOS ON)
  set(_vazio ${CMAKE_BINARY_DIR}/precompilados/Vazio.cpp)
  file(CONFIGURE OUTPUT ${_vazio} CONTENT "// The owner of a precompiled header: nothing of its own.\n")
  add_library(vorn_precompilado_pic OBJECT ${_vazio})
  target_include_directories(vorn_precompilado_pic PRIVATE ${CMAKE_SOURCE_DIR})
  target_link_libraries(vorn_precompilado_pic PRIVATE fmt::fmt nlohmann_json::nlohmann_json vorn_warnings)
  target_precompile_headers(vorn_precompilado_pic PRIVATE ${VORN_PRECOMPILADOS_BIBLIOTECA})
  # Without the headers' times inside, a header restored by the compiler cache into another clone still
  # matches; Ninja's dependency file rebuilds it when a header changes.
  target_compile_options(vorn_precompilado_pic PRIVATE "SHELL:-Xclang -fno-pch-timestamp")
  if(VORN_BUILD_TESTS)
    add_library(vorn_precompilado_pie OBJECT ${_vazio})
    set_target_properties(vorn_precompilado_pie PROPERTIES POSITION_INDEPENDENT_CODE OFF)
    target_compile_options(vorn_precompilado_pie PRIVATE -fPIE)
    target_include_directories(vorn_precompilado_pie PRIVATE ${CMAKE_SOURCE_DIR})
    target_link_libraries(vorn_precompilado_pie PRIVATE fmt::fmt nlohmann_json::nlohmann_json GTest::gtest
                                                        vorn_warnings)
    target_precompile_headers(vorn_precompilado_pie PRIVATE ${VORN_PRECOMPILADOS_TESTE})
    target_compile_options(vorn_precompilado_pie PRIVATE "SHELL:-Xclang -fno-pch-timestamp")
  endif()
endif()

# vorn_precompilados(<target> BIBLIOTECA|TESTE|PROPRIO): the target's batches load the precompiled header of
# its kind; PROPRIO builds the target its own, for a target whose options Clang would refuse in a shared one
# (the framework compiles with POSIX threads on).
function(vorn_precompilados alvo tipo)
  if(NOT VORN_USA_PRECOMPILADOS)
    return()
  endif()
  if(tipo STREQUAL "PROPRIO")
    target_precompile_headers(${alvo} PRIVATE ${VORN_PRECOMPILADOS_BIBLIOTECA})
    set_source_files_properties(${CMAKE_CURRENT_BINARY_DIR}/CMakeFiles/${alvo}.dir/cmake_pch.hxx.cxx
                                TARGET_DIRECTORY ${alvo} PROPERTIES COMPILE_OPTIONS "-Xclang;-fno-pch-timestamp")
  elseif(tipo STREQUAL "TESTE")
    target_precompile_headers(${alvo} REUSE_FROM vorn_precompilado_pie)
  else()
    target_precompile_headers(${alvo} REUSE_FROM vorn_precompilado_pic)
  endif()
endfunction()
