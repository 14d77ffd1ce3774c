// Bookkeeping periods of the company's options without closing entries (origin ZZ).

#include "core/audit_sped/nAuditoriaContabilFuncoes_U.h"
#include "framework/base/Decimal.h"
#include "framework/base/Formato.h"
#include "framework/db/RowSet.h"

#include <fmt/format.h>

namespace vorn {

// Takes the bookkeeping dates of each option and counts the company's entries of origin ZZ between
// them, reporting the option when there are none. It queries once per option and does not compare
// the option's dates with the audited period itself; which options are looked at depends on
// OpcoesSped. Each finding names a process screen and passes it the company and the start date of
// the bookkeeping.
class TnAuditoriaContabilECDLancamentosSemFiltroOrigemZZ final : public IChecagemAuditoria {
public:
    std::string Titulo() const override { return "Verificar Lançamento sem Filtro de Origem ZZ"; }
    std::vector<AchadoAuditoria> Executar(const ContextoAuditoria& c) override {
        const auto opcoes = TnAuditoriaContabilFuncoes::OpcoesSped(c);
        constexpr const char* kMovimento = "Lançamento de Zeramento";
        ColetorAuditoria coletor;
        coletor.IniciarGrupo();
        for (opcoes->First(); !opcoes->Eof(); opcoes->Next()) {
            const auto inicio = opcoes->FieldByName("DATAINIGER").AsData();
            // The range includes both ends, so a closing entry dated on the last day of the
            // bookkeeping counts. The count is for the whole company: one ZZ entry in any
            // establishment is enough for the option to pass.
            const auto zeramentos = TnAuditoriaContabilFuncoes::Consultar(
                c,
                "select count(*) from LCTOCTB where CODIGOEMPRESA = :pCodigoEmpresa and CODIGOORIGLCTOCTB = "
                "'ZZ' and DATALCTOCTB between :pInicio and :pFim",
                {{"pCodigoEmpresa", fw::Variant(c.codigoEmpresa)},
                 {"pInicio", fw::Variant(inicio)},
                 {"pFim", opcoes->FieldByName("DATAFIMGER")}});
            if (zeramentos->Valor(0, 0).AsInt64() > 0) continue;
            // Options that share the same dates are each tested and reported, since nothing here
            // merges them.
            coletor.Incluir(
                TnAuditoriaContabilFuncoes::AchadoECD(
                    15, kMovimento,
                    fmt::format(
                        "Periodo {} não possui lançamentos de zeramento. Efetuar o zeramento do período "
                        "para entrega da declaração.",
                        inicio.ToString()),
                    -1, "TVornDPZeramentoLctoCtb",
                    {{"pCodigoEmpresa", std::to_string(c.codigoEmpresa)}, {"pDataBase", inicio.ToString()}},
                    TipoTelaAuditoria::Processo),
                {.movimento = kMovimento, .descricao = "Período sem Lançamento de Zeramento"});
        }
        return coletor.Retirar();
    }
};

static const RegistrarChecagemAuditoria<TnAuditoriaContabilECDLancamentosSemFiltroOrigemZZ>
    regECDLancamentosSemFiltroOrigemZZ{15};

} // namespace vorn
