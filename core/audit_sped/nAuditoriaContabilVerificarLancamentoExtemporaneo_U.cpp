// Late entries (origin XX) without their occurrence date.

#include "core/audit_sped/nAuditoriaContabilFuncoes_U.h"
#include "framework/base/Decimal.h"
#include "framework/base/Formato.h"
#include "framework/db/RowSet.h"

#include <fmt/format.h>

namespace vorn {

// Reports the entries of origin XX in the audited period that have no row in LCTOCTBEXTEMP.
// Executar leaves the whole selection to the database, so each row it returns becomes one finding
// in a single group, and nothing is kept between runs. The static object at the end of the file
// registers the class.
class TnAuditoriaContabilVerificarLancamentoExtemporaneo final : public IChecagemAuditoria {
public:
    std::string Titulo() const override { return "Verificar Lançamento Extemporâneo"; }
    std::vector<AchadoAuditoria> Executar(const ContextoAuditoria& c) override {
        // The not exists test matches on company as well as entry key, so a row of another company
        // with the same key does not count. Both end dates belong to the period, since between is
        // inclusive.
        const auto rs = TnAuditoriaContabilFuncoes::Consultar(
            c,
            "select L.CHAVELCTOCTB from LCTOCTB L where L.CODIGOORIGLCTOCTB = :pOrigem and L.CODIGOEMPRESA = "
            ":pCodigoEmpresa and L.DATALCTOCTB between :pDataIni and :pDataFim and not exists (select 1 from "
            "LCTOCTBEXTEMP E where E.CODIGOEMPRESA = L.CODIGOEMPRESA and E.CHAVELCTOCTB = L.CHAVELCTOCTB) "
            "order by L.CHAVELCTOCTB",
            {{"pOrigem", fw::Variant("XX")},
             {"pCodigoEmpresa", fw::Variant(c.codigoEmpresa)},
             {"pDataIni", fw::Variant(c.dataInicial)},
             {"pDataFim", fw::Variant(c.dataFinal)}});
        ColetorAuditoria coletor;
        coletor.IniciarGrupo();
        constexpr const char* kTexto = "Lançamentos de origem XX que não possuem Data de Ocorrência";
        for (const auto& l : rs->Linhas()) {
            const auto chave = l[0].AsInt64();
            coletor.Incluir(
                TnAuditoriaContabilFuncoes::AchadoLcto(c, chave, "Lançamento Extemporâneo", kTexto, 12),
                {.movimento = "Lançamento Extemporâneo", .descricao = kTexto, .chaveLcto = chave});
        }
        return coletor.Retirar();
    }
};

static const RegistrarChecagemAuditoria<TnAuditoriaContabilVerificarLancamentoExtemporaneo>
    regVerificarLancamentoExtemporaneo{12};

} // namespace vorn
