// Entries posted to synthetic accounts, debit side then credit side.

#include "core/audit_sped/nAuditoriaContabilFuncoes_U.h"
#include "framework/base/Decimal.h"
#include "framework/base/Formato.h"
#include "framework/db/RowSet.h"

#include <fmt/format.h>

namespace vorn {

// Reports entries whose debit or credit account has TIPOCONTA = 1 in the chart. Executar runs Lado
// once per side on the same collector, and the order of these two calls sets the order of the
// groups. An entry with such accounts on both sides is reported in both groups.
class TnAuditoriaContabilVerificarLctoSintetico final : public IChecagemAuditoria {
public:
    std::string Titulo() const override { return "Verificar Lançamentos em Contas Sintéticas"; }
    std::vector<AchadoAuditoria> Executar(const ContextoAuditoria& c) override {
        ColetorAuditoria coletor;
        Lado(c, coletor, "CONTACTBDEB", 0, "Débito", "Débitos");
        Lado(c, coletor, "CONTACTBCRED", 1, "Crédito", "Créditos");
        return coletor.Retirar();
    }

private:
    static void Lado(const ContextoAuditoria& c, ColetorAuditoria& coletor, std::string_view coluna,
                     int indice, std::string_view lado, std::string_view lados) {
        ParametrosAuditoria p{{"pCodigoEmpresa", fw::Variant(c.codigoEmpresa)}};
        // A column name cannot be bound as a parameter, so it is formatted into the text and has
        // to be one of the fixed names passed by Executar. The parameters are built anew for each
        // side, as the clause builders receive them too.
        const auto sql = fmt::format(
            "select L.CHAVELCTOCTB from LCTOCTB L join PLANOESPEC P on L.CODIGOEMPRESA = P.CODIGOEMPRESA and "
            "L.{} = P.CONTACTB where L.CODIGOEMPRESA = :pCodigoEmpresa{}{} and P.TIPOCONTA = 1 "
            "order by L.CHAVELCTOCTB",
            coluna, TnAuditoriaContabilFuncoes::ClausulaPeriodo(c, "L", p),
            TnAuditoriaContabilFuncoes::ClausulaUsuario(c, "L", p));
        const auto rs = TnAuditoriaContabilFuncoes::Consultar(c, sql, p);
        // Opened before the loop, so the credit findings do not fall into the debit group.
        coletor.IniciarGrupo();
        for (const auto& linha : rs->Linhas()) {
            const auto chave = linha[0].AsInt64();
            coletor.Incluir(
                TnAuditoriaContabilFuncoes::AchadoLcto(
                    c, chave, "Lançamento", fmt::format("Lançamento de {} em Conta Sintética", lado), indice),
                {.movimento = "Lançamento",
                 .descricao = fmt::format("Verificar Lançamentos em Contas Sintéticas - {}", lados),
                 .chaveLcto = chave});
        }
    }
};

static const RegistrarChecagemAuditoria<TnAuditoriaContabilVerificarLctoSintetico> regVerificarLctoSintetico{
    1};

} // namespace vorn
