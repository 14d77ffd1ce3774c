#pragma once
// What a failed HTTP call leaves behind: the answer, masked, in a file of the temp folder, and an EHttp
// whose text names that file. Secrets are masked by MascararSegredos and by their known values.

#include "framework/net/TiposHttp.h"

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace fw {

struct FalhaHttp {
    std::string servico; // may be empty
    std::string metodo;
    std::string url; // already as UrlParaMensagem gives it
    std::string motivo;
    const RespostaHttp* resposta = nullptr; // none for a transport error
};

// MascararSegredos, after hiding each of `segredos` (exact values: tokens, keys, passwords) wherever it
// appears.
std::string MascararTextoHttp(std::string_view texto, const std::vector<std::string>& segredos);

// The values of the headers whose names MascararSegredos treats as secret (Authorization, X-Api-Key,
// ...), each whole and, after a scheme word, the credential alone ("Bearer abc" gives it and "abc").
std::vector<std::string> SegredosDosCabecalhos(const CabecalhosHttp& cabecalhos);

// Writes the failure and the answer, masked, to a new "http-falha-<date>-<n>.txt" in PegarDirTempUsuario(),
// which outlives the run that names it.
// An empty path when it could not be written: the failure being reported matters more than the file.
std::filesystem::path GravarFalhaHttp(const FalhaHttp& falha, const std::vector<std::string>& segredos);

// Writes the file and throws EHttp (EHttpNaoAutorizado for a 401) naming the service, the method, the
// URL, the reason and the file.
[[noreturn]] void LancarFalhaHttp(const FalhaHttp& falha, const std::vector<std::string>& segredos);

} // namespace fw
