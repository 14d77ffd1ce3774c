// An option of the period that does not use the referential chart.

#include "core/audit_sped/nAuditoriaContabilFuncoes_U.h"
#include "framework/db/RowSet.h"

#include <fmt/format.h>

namespace vorn {

// A single read decides the result, and however many options match, one finding at most is
// returned, dated by the earliest of them.
class TnAuditoriaContabilECDOpcaoECDSemPlanoRefer final : public IChecagemAuditoria {
public:
    std::string Titulo() const override {
        return "Verificar Opção Sped Contábil \"Utiliza plano referencial\"";
    }
    std::vector<AchadoAuditoria> Executar(const ContextoAuditoria& c) override {
        // The comparison with '0' is not true for a null UTILIZARELPLANOREF, so only options that
        // hold an explicit '0' are picked up.
        const auto rs = TnAuditoriaContabilFuncoes::Consultar(
            c,
            "select min(DATAOPCAO) from OPCAOSPEDCTBDET where CODIGOEMPRESA = :pCodigoEmpresa and DATAOPCAO "
            "between :pDataInicial and :pDataFinal and UTILIZARELPLANOREF = '0'",
            {{"pCodigoEmpresa", fw::Variant(c.codigoEmpresa)},
             {"pDataInicial", fw::Variant(c.dataInicial)},
             {"pDataFinal", fw::Variant(c.dataFinal)}});
        // min gives one row holding null when no option matches; without the null test the check
        // would go on to build a finding with an empty date.
        if (rs->IsEmpty() || rs->Valor(0, 0).IsNull()) return {};
        constexpr const char* kMovimento = "Empresa com Opção da Ecd-Sped Contábil no Período";
        ColetorAuditoria coletor;
        coletor.IniciarGrupo();
        // The filters pair column names with text values, so the option date goes through Data
        // first. The company code stands in as the key because the finding concerns no entry.
        coletor.Incluir(
            TnAuditoriaContabilFuncoes::AchadoECD(
                23, kMovimento,
                fmt::format(
                    "A Empresa {}, possui opção do ECD-Sped Contábil cadastrada com opção que não utiliza "
                    "plano de contas referencial, é sugerido que seja cadastrado o Plano Referencial pois "
                    "ao efetuar a entrega da ECF esta informação será obrigatória.",
                    c.codigoEmpresa),
                c.codigoEmpresa, "TVornDMOpcaoSpedCtb",
                {{"CODIGOEMPRESA", std::to_string(c.codigoEmpresa)},
                 {"DATAOPCAO", TnAuditoriaContabilFuncoes::Data(rs->Valor(0, 0))}}),
            {.movimento = kMovimento,
             .descricao =
                 "Empresa com Opção da Ecd-Sped Contábil no Período, Campo Utiliza plano referencial=Não, "
                 "Sugerir preenchimento.",
             .chaveLcto = c.codigoEmpresa});
        return coletor.Retirar();
    }
};

// The number 23 is repeated in the AchadoECD call above; the two have to be changed together to
// stay equal.
static const RegistrarChecagemAuditoria<TnAuditoriaContabilECDOpcaoECDSemPlanoRefer>
    regECDOpcaoECDSemPlanoRefer{23};

} // namespace vorn
