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
        constexpr const char* kFiltro =
            "CODIGOEMPRESA = :pCodigoEmpresa and {0}.TRANSCTB is not null and ({0}.CONTACTBDEB is not null "
            "or "
            "{0}.CONTACTBCRED is not null) and {0}.DATALCTOCTB between :pDataInicial and :pDataFinal and "
            "{0}.TIPOLANCAMENTO in ('LN', 'LS')";
        const auto rs = TnAuditoriaContabilFuncoes::Consultar(
            c,
            fmt::format(
                "select L.CHAVELCTOCTB, L.DATALCTOCTB from LCTOCTB L join (select T.TRANSCTB, "
                "min(T.DATALCTOCTB) DATATRANS from LCTOCTB T where T.{0} group by T.TRANSCTB) M on "
                "M.TRANSCTB = L.TRANSCTB where L.{1} and L.DATALCTOCTB > M.DATATRANS order by L.TRANSCTB, "
                "L.DATALCTOCTB, L.CHAVELCTOCTB",
                fmt::format(kFiltro, "T"), fmt::format(kFiltro, "L")),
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
