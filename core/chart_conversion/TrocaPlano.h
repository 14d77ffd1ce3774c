#pragma once
// The chart swap of one company: its chart becomes the standard chart's (every standard account brought in
// with the standard's data, an analytic account created where an old analytic account was related to a
// synthetic standard account), every descriptor table converted, the old accounts deleted and the standard
// recorded in the company's configuration. One transaction, the company locked against other sessions;
// collisions listed as inconsistencies undo it all.

#include "core/chart_conversion/ConversaoTrocaPlano.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace fw {
class Sessao;
}

namespace vorn {

// One row of the relation grid.
struct LinhaRelacaoTP {
    std::int64_t ContaCtb = 0;
    int TipoConta = 2; // 1 synthetic, 2 analytic
    std::string ClassifConta;
    std::string DescrConta;
    std::optional<std::int64_t> NovaContaCtb;
    std::optional<int> CodigoEstab;
    bool TemRegistro = false;
};

struct ResultadoTrocaPlano {
    // Analytic rows still without a new account: nothing was written.
    std::vector<std::int64_t> semRelacionamento;
    // Collision lines (sorted); the swap was undone.
    std::vector<std::string> inconsistencias;
    // The analytic accounts created: old account -> new code.
    std::vector<std::pair<std::int64_t, std::int64_t>> criadas;
    std::vector<ParTrocaPlano> pares;
    std::int64_t linhasSeparadas = 0;
    // A run of the diagnostic mode: its dumps written, everything undone.
    bool diagnostico = false;
    bool Concluida() const { return semRelacionamento.empty() && inconsistencias.empty() && !diagnostico; }
};

// The classification of an analytic account created under the synthetic `classif`: one level below it, in
// the width the group's mask gives that level ("999" gives "001"; a mask without that level "01").
std::string ProximaClassificacaoTP(const std::string& classif, const std::array<std::string, 9>& mascaras);

class DiagnosticoTrocaPlano;

// Raises on a failure (after undoing everything); an inconsistency answers with the swap undone. With
// `diagnostico` each step's rows are dumped there and the swap is undone at its end. The entries change
// through the entry writer, as the session's user.
ResultadoTrocaPlano ExecutarTrocaPlano(fw::Sessao& sessao, int codigoEmpresa, int codigoPadrao,
                                       const std::vector<LinhaRelacaoTP>& linhas,
                                       fw::IProgresso* progresso = nullptr,
                                       DiagnosticoTrocaPlano* diagnostico = nullptr);

} // namespace vorn
