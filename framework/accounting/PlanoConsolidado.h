#pragma once
// The group charts of business groups as consolidation reads them: the balance nature (1 or -1) of the
// account groups 3 to 9 of each chart, read once per session and again after any session saved the chart's
// header (LimparCfg), and the member companies of a business group on a date; and which rows of a chart's
// relation to a group chart may change.

#include "framework/base/Data.h"

#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <string_view>
#include <vector>

namespace fw {

class Conexao;
class Sessao;
class TnClientDataSet;

// The relation grid's current row keeps its relation in the standard chart (PodeAlterar 0; empty allows a
// change): the relation processes refuse its change and their screen its edit.
bool RelacaoPlanoGrupoNaoEditavel(const TnClientDataSet& ds);

class TnPlanoConsolidado {
public:
    // The session's connection; so the session keeps one as its service.
    explicit TnPlanoConsolidado(Sessao& sessao);

    // NATUREZAGRUPOn of the group chart; none for groups 1 and 2, other numbers and a chart not found.
    std::optional<int> NaturezaGrupo(int planoGrupoEmp, int grupo);
    // The balance nature (1 or -1) of the classification's first-level group in the group chart: group 1
    // (assets) is debit and group 2 (liabilities) credit in every chart; groups 3 to 9 as the chart says,
    // debit when it says nothing.
    int NaturezaClassificacao(int planoGrupoEmp, std::string_view classificacao);
    // Forgets the natures read, here and in every other session.
    void LimparCfg();

private:
    struct Naturezas {
        std::uint64_t versao = 0;
        std::array<std::optional<int>, 7> grupos; // groups 3..9
    };
    Conexao& con_;
    std::map<int, Naturezas> planos_;
};

// The session's service.
TnPlanoConsolidado& PlanoConsolidado(Sessao& sessao);
// The current session's.
TnPlanoConsolidado& PlanoConsolidado();

// The companies of the business group whose membership covers the date (from DATAINICIAL, until DATAFINAL
// when it is filled), ascending and each once.
std::vector<int> GetListaEmpresaGrupoEmpresarial(Conexao& con, int grupo, Data data);

} // namespace fw
