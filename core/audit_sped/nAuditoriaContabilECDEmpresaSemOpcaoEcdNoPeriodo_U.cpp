// Calendar years of the period without a SPED ECD option.

#include "core/audit_sped/nAuditoriaContabilFuncoes_U.h"
#include "framework/db/RowSet.h"

#include <fmt/format.h>

#include <algorithm>

namespace vorn {

// Walks the calendar years touched by the audited period and reports each one in which no option
// of the company is dated. The options are loaded once and searched again for every year, so the
// number of queries does not grow with the period.
class TnAuditoriaContabilECDEmpresaSemOpcaoEcdNoPeriodo final : public IChecagemAuditoria {
public:
    std::string Titulo() const override {
        return "Empresa sem Opção de Ecd-Sped Contábil no período informado";
    }
    std::vector<AchadoAuditoria> Executar(const ContextoAuditoria& c) override {
        // The years are taken from both dates, so a period with an open end has no range to walk
        // and gives no findings.
        if (c.dataInicial.IsNull() || c.dataFinal.IsNull()) return {};
        const auto opcoes = TnAuditoriaContabilFuncoes::OpcoesSped(c);
        constexpr const char* kMovimento = "Ecd-Sped Contábil";
        ColetorAuditoria coletor;
        coletor.IniciarGrupo();
        // Both end years count in full: a period from November 2022 to February 2023 tests 2022
        // and 2023. An option dated anywhere in the year satisfies it, even outside the audited
        // months.
        for (int ano = c.dataInicial.Ano(); ano <= c.dataFinal.Ano(); ++ano) {
            const auto& linhas = opcoes->Linhas();
            const auto coluna = opcoes->IndiceColuna("DATAOPCAO");
            if (std::any_of(linhas.begin(), linhas.end(),
                            [&](const auto& l) { return l[coluna].AsData().Ano() == ano; }))
                continue;
            // As no option exists to take a date from, the key list carries the first of January
            // of the year being reported.
            coletor.Incluir(
                TnAuditoriaContabilFuncoes::AchadoECD(
                    29, kMovimento,
                    fmt::format(
                        "A empresa {} não possui cadastro de Opção de Ecd-Sped Contábil para o Ano {}. "
                        "Favor Verifique.",
                        c.codigoEmpresa, ano),
                    c.codigoEmpresa, "TVornDMOpcaoSpedCtb",
                    {{"CODIGOEMPRESA", std::to_string(c.codigoEmpresa)},
                     {"DATAOPCAO", fmt::format("01/01/{}", ano)}}),
                {.movimento = kMovimento,
                 .descricao = "Empresa sem Opção de Ecd-Sped Contábil no período informado.",
                 .chaveLcto = c.codigoEmpresa});
        }
        return coletor.Retirar();
    }
};

static const RegistrarChecagemAuditoria<TnAuditoriaContabilECDEmpresaSemOpcaoEcdNoPeriodo>
    regECDEmpresaSemOpcaoEcdNoPeriodo{29};

} // namespace vorn
