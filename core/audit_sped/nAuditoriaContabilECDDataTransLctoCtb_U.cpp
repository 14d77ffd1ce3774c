// Entries dated after the earliest entry of their ECD transaction; each entry read once.

#include "core/audit_sped/nAuditoriaContabilFuncoes_U.h"
#include "framework/base/Decimal.h"
#include "framework/base/Formato.h"
#include "framework/db/RowSet.h"

#include <fmt/format.h>

namespace vorn {

class TnAuditoriaContabilECDDataTransLctoCtb final : public IChecagemAuditoria {
public:
    std::string Titulo() const override { return "Verificar Data da Transação do Lançamento Contábil"; }
    std::vector<AchadoAuditoria> Executar(const ContextoAuditoria& c) override {
        // The transaction's first date comes with each entry in the one read of the year: a join back by
        // transaction finds no index on its number alone and reads the year again for each transaction.
        const auto rs = TnAuditoriaContabilFuncoes::Consultar(
            c,
            "select X.CHAVELCTOCTB, X.DATALCTOCTB from (select L.CHAVELCTOCTB, L.DATALCTOCTB, L.TRANSCTB, "
            "min(L.DATALCTOCTB) over (partition by L.TRANSCTB) DATATRANS from LCTOCTB L where "
            "L.CODIGOEMPRESA = :pCodigoEmpresa and L.TRANSCTB is not null and (L.CONTACTBDEB is not null or "
            "L.CONTACTBCRED is not null) and L.DATALCTOCTB between :pDataInicial and :pDataFinal and "
            "L.TIPOLANCAMENTO in ('LN', 'LS')) X where X.DATALCTOCTB > X.DATATRANS order by X.TRANSCTB, "
            "X.DATALCTOCTB, X.CHAVELCTOCTB",
            {{"pCodigoEmpresa", fw::Variant(c.codigoEmpresa)},
             {"pDataInicial", fw::Variant(c.dataInicial)},
             {"pDataFinal", fw::Variant(c.dataFinal)}});
        constexpr const char* kMovimento = "Lançamento Contábil";
        ColetorAuditoria coletor;
        coletor.IniciarGrupo();
        for (const auto& l : rs->Linhas()) {
            const auto chave = l[0].AsInt64();
            auto achado = TnAuditoriaContabilFuncoes::AchadoLcto(
                c, chave, kMovimento,
                fmt::format(
                    "Existem lançamentos com data diferente da Transação. -  Lançamento: {}  -  Data: {}",
                    chave, l[1].AsData().ToString()),
                17);
            achado.fieldNameChave.clear();
            coletor.Incluir(std::move(achado), {.movimento = kMovimento,
                                                .descricao = "Lançamentos com data diferente da Transação",
                                                .chaveLcto = chave});
        }
        return coletor.Retirar();
    }
};

static const RegistrarChecagemAuditoria<TnAuditoriaContabilECDDataTransLctoCtb> regECDDataTransLctoCtb{17};

} // namespace vorn
