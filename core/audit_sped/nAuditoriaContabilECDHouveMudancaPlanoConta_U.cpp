// Options of the period that say the chart changed while no previous-chart (I157) rows were kept for it.
// The maintenance dates those rows the day before the bookkeeping starts, so the search reaches that day.

#include "core/audit_sped/nAuditoriaContabilFuncoes_U.h"
#include "framework/db/RowSet.h"

#include <fmt/format.h>

namespace vorn {

// Goes through the company's options and, for those marked as having a changed chart, counts the
// previous-chart rows kept for the option's own dates. An option with none becomes a finding that
// names a process screen and carries the company, establishment and start date as its parameters.
// One count query runs per option that passes the filter, and options are judged independently of
// each other.
class TnAuditoriaContabilECDHouveMudancaPlanoConta final : public IChecagemAuditoria {
public:
    std::string Titulo() const override {
        return "Verificar Opção \"Houve Mudança de Plano de Contas\" sem informação de alteração do plano no "
               "Período";
    }
    std::vector<AchadoAuditoria> Executar(const ContextoAuditoria& c) override {
        const auto opcoes = TnAuditoriaContabilFuncoes::OpcoesSped(c);
        constexpr const char* kMovimento = "Houve Mudança de Plano de Contas";
        ColetorAuditoria coletor;
        coletor.IniciarGrupo();
        for (opcoes->First(); !opcoes->Eof(); opcoes->Next()) {
            const auto inicio = opcoes->FieldByName("DATAINIGER").AsData();
            const auto fim = opcoes->FieldByName("DATAFIMGER").AsData();
            // The option must lie wholly inside the audited period. For an audit of 01/01/2023 to
            // 31/12/2023, an option from 01/07/2022 to 30/06/2023 is skipped although it overlaps.
            // The flag is compared as text, so any value other than "1" counts as no change.
            if (inicio < c.dataInicial || fim > c.dataFinal ||
                opcoes->FieldByName("HOUVEMUDANCAPLANOCONTA").AsString() != "1")
                continue;
            // For an option starting on 01/01/2023 the search begins on 31/12/2022. Starting it on
            // the option's own first day would miss the rows dated the day before and report a
            // chart change that is in fact documented.
            const auto anteriores = TnAuditoriaContabilFuncoes::Consultar(
                c,
                "select count(*) from PLANOESPECPLANOANTERIOR where CODIGOEMPRESA = :pCodigoEmpresa and "
                "DATASALDO between :pInicio and :pFim",
                {{"pCodigoEmpresa", fw::Variant(c.codigoEmpresa)},
                 {"pInicio", fw::Variant(inicio.AddDias(-1))},
                 {"pFim", fw::Variant(fim)}});
            if (anteriores->Valor(0, 0).AsInt64() > 0) continue;
            // Company and establishment come from the option row, so options of several
            // establishments give separate findings with their own parameters. The count above is
            // by company only.
            const auto empresa = std::to_string(opcoes->FieldByName("CODIGOEMPRESA").AsInt64());
            coletor.Incluir(
                TnAuditoriaContabilFuncoes::AchadoECD(
                    20, kMovimento,
                    fmt::format(
                        "A Empresa {}, possui opção do Ecd-Sped Contábil cadastrada com opção que Houve "
                        "Mudança de Plano de Contas, porém não existe nenhum registro de alteração das "
                        "contas no Período Auditado {} - {}. Favor Verifique.",
                        empresa, inicio.ToString(), fim.ToString()),
                    -1, "TVornDPAjustarApelidoPlanoEspec",
                    {{"PCODIGOEMPRESA", empresa},
                     {"PCODIGOESTAB", std::to_string(opcoes->FieldByName("CODIGOESTAB").AsInt64())},
                     {"PCOMPETENCIA", inicio.ToString()}},
                    TipoTelaAuditoria::Processo),
                {.movimento = kMovimento,
                 .descricao = "Empresa com Opção Ecd-Sped Contábil no período, houve mudança de Plano de "
                              "Contas=Sim, sem informação de alteração do plano no Período."});
        }
        return coletor.Retirar();
    }
};

static const RegistrarChecagemAuditoria<TnAuditoriaContabilECDHouveMudancaPlanoConta>
    regECDHouveMudancaPlanoConta{20};

} // namespace vorn
