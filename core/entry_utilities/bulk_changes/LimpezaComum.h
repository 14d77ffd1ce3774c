#pragma once
// What the bulk entry processes share: the clean-ups' confirmation, period and key-range checks, panel
// numbers and the elapsed-time line.

#include "entries/journal/EscritorLctoCtb.h"
#include "framework/base/Data.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace fw {
class Conexao;
class Sessao;
class TnDMPowerParam;
} // namespace fw

namespace vorn {

// A panel number; 0 when blank or not a whole number.
std::int64_t NumeroPainelLimpeza(std::string_view texto);

// Why the entry writer would refuse the change (naming the entry), for a process that asks before it
// writes; none when every entry may change. A database failure still raises.
std::optional<std::string> RecusaAlteracaoLctoCtb(fw::Sessao& sessao, OperacaoLctoCtb operacao,
                                                  const SelecaoLctoCtb& selecao,
                                                  const std::vector<AtribuicaoLctoCtb>& atribuicoes);

// "Operação concluída! Tempo decorrido: hh:mm:ss".
std::string TextoOperacaoConcluida(std::int64_t milissegundos);

// Asks the clean-up's question; true only for "Sim".
bool ConfirmarLimpeza();

struct PeriodoLimpeza {
    fw::Data inicio;
    fw::Data fim;
};
// pDataInicial and pDataFinal, both dates, in order and inside the user's posting window; EnParam otherwise.
PeriodoLimpeza ConferirPeriodoLimpeza(fw::TnDMPowerParam& processo, int empresa);

struct ChavesLimpeza {
    std::int64_t inicial = 0;
    std::int64_t final = 0;
};
// pChaveInicial and pChaveFinal, the missing ones taken from the company's lowest and highest CHAVELCTOCTB of
// `tabela` (a name from code); a company without rows gives 0 to 0. EnParam on pChaveInicial for a last key
// without a first, or a first key after the last.
ChavesLimpeza ConferirChavesLimpeza(fw::TnDMPowerParam& processo, fw::Conexao& con, std::string_view tabela,
                                    int empresa);

} // namespace vorn
