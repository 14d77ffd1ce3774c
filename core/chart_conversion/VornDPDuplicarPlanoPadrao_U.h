#pragma once
// "Duplicar Plano Padrão": a new standard chart copied from another (configuration and accounts, and on
// request its registers), each of the seven statement kinds left out, kept on the source's structure or given
// a copy of it, in one transaction, by insert-from-select statements built from the registered columns.

#include "framework/dm/TnDMPowerParam.h"

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace vorn {

// One statement kind of a run: its column suffix, the user's choice (0 none, 1 the source's structure, 2 a
// copy) and, for a copy, the source's and the new structure's codes.
struct TnDemonstContabil {
    std::string Demonstrativo;
    int Tipo = 0;
    std::int64_t Codigo = 0;
    std::int64_t CodigoNovo = 0;
};

// The seven kinds in their fixed order: DRE, DRA, DOAR, DVA, DFCD, DFCI, DLPA.
using TnGrupoDemonstContabil = std::array<TnDemonstContabil, 7>;
TnGrupoDemonstContabil NovoGrupoDemonstContabil();

// The copy of the rows of `tabela` whose `chave` is `de` under the code `para`, every other registered
// column as it stands; with a group, the statement columns of the charts follow each kind's choice.
std::string PrepararSQLDuplicarPlanoPadrao(std::string_view tabela, std::string_view chave, std::int64_t de,
                                           std::int64_t para, const TnGrupoDemonstContabil* grupo = nullptr);

class TVornDPDuplicarPlanoPadrao : public fw::TnDMPowerParam {
public:
    explicit TVornDPDuplicarPlanoPadrao(fw::Sessao& s);

protected:
    void ValidarDado() override;
    void ExecutarProcesso() override;
};

} // namespace vorn
