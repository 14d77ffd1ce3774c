// An option of the period that generates cost centres while the company has no cost-centre line in it.

#include "core/audit_sped/nAuditoriaContabilFuncoes_U.h"
#include "framework/db/RowSet.h"

#include <fmt/format.h>

namespace vorn {

// Two reads decide the result: the first looks for an option with UTILIZACENTCUSTO = '1', the
// second counts the LCTOGER rows of the same dates. At most one finding comes out, and the check
// leaves as soon as either read settles that there is nothing to report.
class TnAuditoriaContabilECDOpcaoECDCentroCusto final : public IChecagemAuditoria {
public:
    std::string Titulo() const override { return "Verificar Opção Sped Contábil \"Gerar Centro de Custos\""; }
    std::vector<AchadoAuditoria> Executar(const ContextoAuditoria& c) override {
        // Both reads bind these same three names, which keeps them on one company and one period.
        const ParametrosAuditoria p{{"pCodigoEmpresa", fw::Variant(c.codigoEmpresa)},
                                    {"pDataInicial", fw::Variant(c.dataInicial)},
                                    {"pDataFinal", fw::Variant(c.dataFinal)}};
        // When several options match, min keeps the earliest date, and that date later identifies
        // the option in the finding's filter.
        const auto opcao = TnAuditoriaContabilFuncoes::Consultar(
            c,
            "select min(DATAOPCAO) from OPCAOSPEDCTBDET where CODIGOEMPRESA = :pCodigoEmpresa and DATAOPCAO "
            "between :pDataInicial and :pDataFinal and UTILIZACENTCUSTO = '1'",
            p);
        // An aggregate without group by returns a row even when nothing matched, so the null test
        // is the one that detects a period without such an option.
        if (opcao->IsEmpty() || opcao->Valor(0, 0).IsNull()) return {};
        const auto linhas = TnAuditoriaContabilFuncoes::Consultar(
            c,
            "select count(*) from LCTOGER where CODIGOEMPRESA = :pCodigoEmpresa and DATALCTOCTB between "
            ":pDataInicial and :pDataFinal",
            p);
        // count(*) yields a row with a number in it, 0 included, so no empty or null test is
        // needed here.
        if (linhas->Valor(0, 0).AsInt64() > 0) return {};
        constexpr const char* kMovimento = "Empresa com Opção da Ecd-Sped Contábil no Período";
        ColetorAuditoria coletor;
        coletor.IniciarGrupo();
        // There is no journal entry to point to, so the company code serves as the key of both the
        // finding and its heading.
        coletor.Incluir(
            TnAuditoriaContabilFuncoes::AchadoECD(
                24, kMovimento,
                fmt::format(
                    "A Empresa {}, possui opção do Ecd-Sped Contábil cadastrada para Gerar Centro de "
                    "Custos, porém não existe nenhum Lançamento Gerencial no Período Auditado ({} a {}).",
                    c.codigoEmpresa, c.dataInicial.ToString(), c.dataFinal.ToString()),
                c.codigoEmpresa, "TVornDMOpcaoSpedCtb",
                {{"CODIGOEMPRESA", std::to_string(c.codigoEmpresa)},
                 {"DATAOPCAO", TnAuditoriaContabilFuncoes::Data(opcao->Valor(0, 0))}}),
            {.movimento = kMovimento,
             .descricao =
                 "Empresa com Opção da Ecd-Sped Contábil no Período, Campo Gerar Centro de Custos = Sim, "
                 "Sem lançamento gerencial no Período.",
             .chaveLcto = c.codigoEmpresa});
        return coletor.Retirar();
    }
};

// Constructing this static object registers the class in the factory under 24, the same number the
// finding carries.
static const RegistrarChecagemAuditoria<TnAuditoriaContabilECDOpcaoECDCentroCusto> regECDOpcaoECDCentroCusto{
    24};

} // namespace vorn
