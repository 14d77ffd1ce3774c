/*
 * Adds to a consultation the action that opens the ledger for the current result row. The action
 * takes its pairs from the linked fields of that row; when it fires, the pair holding JSON is
 * expanded into single filters, and these are applied to the opened process before it runs.
 * Callers add the action first and set further parameters on it afterwards.
 */
#include "core/statements/consultations/RazaoDaLinha.h"

#include "framework/base/Texto.h"
#include "framework/dm/TnActAbrirProcesso.h"
#include "framework/dm/TnDMPowerParam.h"
#include "framework/messages/Excecoes.h"

#include <memory>
#include <nlohmann/json.hpp>

namespace vorn {
namespace {

constexpr const char* kAliasFiltrosRazao = "Filtros";

// The row's JSON filters opened into their pairs; the other pairs as they came.
fw::TnActAbrirProcesso::ParametrosProcesso
ExpandirFiltrosRazao(const fw::TnActAbrirProcesso::ParametrosProcesso& lidos) {
    fw::TnActAbrirProcesso::ParametrosProcesso pares;
    for (const auto& [alias, texto] : lidos) {
        if (!fw::MesmoTexto(alias, kAliasFiltrosRazao)) {
            pares.emplace_back(alias, texto);
            continue;
        }
        // With exceptions turned off, unreadable text gives a discarded value, which is not an
        // object either, so bad JSON, arrays and plain numbers all end in the same error.
        const auto json = nlohmann::json::parse(texto, nullptr, false);
        if (!json.is_object()) throw fw::ENError("A linha não tem os filtros do razão.");
        // Only non-empty strings become pairs: {"A":"12","B":"","C":5} yields just A.
        for (const auto& [membro, valor] : json.items())
            if (valor.is_string() && !valor.get<std::string>().empty())
                pares.emplace_back(membro, valor.get<std::string>());
    }
    return pares;
}

void AbrirRazaoDaLinha(fw::TnDM& dm, const fw::TnActAbrirProcesso::ParametrosProcesso& lidos) {
    auto* razao = dynamic_cast<fw::TnDMPowerParam*>(&dm);
    if (!razao) return;
    razao->AplicarTextos(ExpandirFiltrosRazao(lidos));
    razao->Executar();
}

} // namespace

fw::TnActAbrirProcesso& AdicionarAcaoConsultarRazao(fw::TnDMPowerParam& processo, fw::TnClientDataSet& linhas,
                                                    std::string_view campos, std::string_view aliases,
                                                    std::string condicaoVisivel) {
    auto razao = std::make_unique<fw::TnActAbrirProcesso>(kAcaoConsultarRazao, "Consultar Razão",
                                                          "TVornDPConsultaContaCtb", &AbrirRazaoDaLinha);
    razao->SetLigacaoMestre(linhas, campos, aliases);
    razao->SetCondicaoVisivel(std::move(condicaoVisivel));
    razao->SetExecutaAoAbrir(true);
    // The reference is taken before the move, which leaves razao null; the object itself lives on
    // in the process.
    auto& acao = *razao;
    processo.AddAction(std::move(razao));
    processo.PublicarAcaoResultado(kAcaoConsultarRazao);
    return acao;
}

void ParametrosConsultarRazao(fw::TnDMPowerParam& processo,
                              const std::vector<std::pair<std::string, std::string>>& parametros) {
    // Does nothing unless AdicionarAcaoConsultarRazao has already added the action to this
    // process.
    auto* razao = dynamic_cast<fw::TnActAbrirProcesso*>(processo.FindAction(kAcaoConsultarRazao));
    if (!razao) return;
    for (const auto& [alias, texto] : parametros)
        razao->SetParametro(alias, texto);
}

} // namespace vorn
