// Entries dated after the closing of their establishment, from the start of the period on.

#include "core/audit_sped/nAuditoriaContabilFuncoes_U.h"
#include "framework/base/Decimal.h"
#include "framework/base/Formato.h"
#include "framework/db/RowSet.h"

#include <fmt/format.h>

namespace vorn {

// Joins the company's entries to their establishment and reports those dated after DATAENCERATIV.
// The query reads from the start of the audited period with no upper limit, so entries later than
// the period's end are reported too. Each row becomes a finding built by AchadoLcto, which is
// adjusted before the collector takes it over.
class TnAuditoriaContabilECDDataLctoMaiorQueEncerramentoEstab final : public IChecagemAuditoria {
public:
    std::string Titulo() const override {
        return "Verificar Data Lançamento maior que o Encerramento do Estabelecimento";
    }
    std::vector<AchadoAuditoria> Executar(const ContextoAuditoria& c) override {
        // The comparison with the closing date is strict: with a closing on 30/06, an entry of
        // 30/06 passes and one of 01/07 is reported. An establishment whose DATAENCERATIV is null
        // yields no rows, because in SQL a comparison with null is not true.
        const auto rs = TnAuditoriaContabilFuncoes::Consultar(
            c,
            "select L.CHAVELCTOCTB, L.DATALCTOCTB, L.CODIGOESTAB, E.DATAENCERATIV from LCTOCTB L join ESTAB "
            "E on "
            "E.CODIGOEMPRESA = L.CODIGOEMPRESA and E.CODIGOESTAB = L.CODIGOESTAB where L.CODIGOEMPRESA = "
            ":pCodigoEmpresa and L.DATALCTOCTB >= :pDataInicial and L.DATALCTOCTB > E.DATAENCERATIV order by "
            "L.CHAVELCTOCTB",
            {{"pCodigoEmpresa", fw::Variant(c.codigoEmpresa)}, {"pDataInicial", fw::Variant(c.dataInicial)}});
        constexpr const char* kMovimento = "Lançamento Contábil";
        ColetorAuditoria coletor;
        coletor.IniciarGrupo();
        for (const auto& l : rs->Linhas()) {
            const auto chave = l[0].AsInt64();
            auto achado = TnAuditoriaContabilFuncoes::AchadoLcto(
                c, chave, kMovimento,
                fmt::format("Identificado a filial {} como baixada, e identificado o lançamento {} com data "
                            "posterior ({}) ao período da baixa ({}).",
                            l[2].AsInt64(), chave, l[1].AsData().ToString(), l[3].AsData().ToString()),
                16);
            // The key field name set up by AchadoLcto is emptied here, which has to happen before
            // the move hands the finding over. The entry key itself still reaches the collector
            // through chaveLcto, taken from the local variable and not from the moved object.
            achado.fieldNameChave.clear();
            coletor.Incluir(std::move(achado), {.movimento = kMovimento,
                                                .descricao = "Data do Lançamento Superior ao Encerramento",
                                                .chaveLcto = chave});
        }
        return coletor.Retirar();
    }
};

static const RegistrarChecagemAuditoria<TnAuditoriaContabilECDDataLctoMaiorQueEncerramentoEstab>
    regECDDataLctoMaiorQueEncerramentoEstab{16};

} // namespace vorn
