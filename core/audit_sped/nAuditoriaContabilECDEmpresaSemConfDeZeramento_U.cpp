// A company without its closing configuration.

#include "core/audit_sped/nAuditoriaContabilFuncoes_U.h"
#include "framework/db/RowSet.h"

#include <fmt/format.h>

namespace vorn {

// Counts the company's CFGZERAMENTOCTB rows and reports the company once when there are none. Only
// the existence of a row is tested, not its contents, and the audited dates are not used.
class TnAuditoriaContabilECDEmpresaSemConfDeZeramento final : public IChecagemAuditoria {
public:
    std::string Titulo() const override { return "Verificar empresa sem Configuração de Zeramento"; }
    std::vector<AchadoAuditoria> Executar(const ContextoAuditoria& c) override {
        const auto rs = TnAuditoriaContabilFuncoes::Consultar(
            c, "select count(*) from CFGZERAMENTOCTB where CODIGOEMPRESA = :pCodigoEmpresa",
            {{"pCodigoEmpresa", fw::Variant(c.codigoEmpresa)}});
        // The count arrives as one row even for an empty table, so the cell can be read directly.
        // Any count above 0 ends the check with an empty list.
        if (rs->Valor(0, 0).AsInt64() > 0) return {};
        constexpr const char* kMovimento = "Configuração de Zeramento";
        ColetorAuditoria coletor;
        coletor.IniciarGrupo();
        // The company is named only in the message and the key list; the key argument is -1 and
        // chaveLcto stays at its default.
        coletor.Incluir(
            TnAuditoriaContabilFuncoes::AchadoECD(
                22, kMovimento,
                fmt::format("A empresa {} não possui cadastro de Configuração de Zeramento Contábil. Favor "
                            "Verifique.",
                            c.codigoEmpresa),
                -1, "TVornDMCfgZeramentoCtb", {{"CODIGOEMPRESA", std::to_string(c.codigoEmpresa)}}),
            {.movimento = kMovimento, .descricao = "Empresa sem Configuração de Zeramento Contábil"});
        return coletor.Retirar();
    }
};

static const RegistrarChecagemAuditoria<TnAuditoriaContabilECDEmpresaSemConfDeZeramento>
    regECDEmpresaSemConfDeZeramento{22};

} // namespace vorn
