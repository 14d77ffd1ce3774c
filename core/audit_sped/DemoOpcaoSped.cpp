// The demonstration's SPED options: the retailer (company 4), whose ECD file the import screens read, keeps
// its books for the SPED ECD, centralized, from the first day of the entries' year, with an FCONT option of
// that year; its last month of entries is left without transaction numbers, for the automatic numbering.

#include "framework/db/RotinasSQL.h"
#include "framework/db/RowSet.h"
#include "framework/dm/DemoModulos.h"

#include <fmt/format.h>

namespace vorn {
namespace {

constexpr int kEmpresaDemoOpcaoSped = 4;

void PreencherDemoOpcaoSped(fw::Conexao& con, const fw::OpcoesDemo&, std::ostream& saida) {
    const fw::Variant empresa(kEmpresaDemoOpcaoSped);
    if (fw::ExecutarSQL(con, "SELECT COUNT(*) FROM ESTAB WHERE CODIGOEMPRESA = :e AND CODIGOESTAB = 1",
                        {empresa})
            ->Valor(0, 0)
            .AsInt64() == 0)
        return;
    const auto ultimo =
        fw::ExecutarSQL(con, "SELECT MAX(DATALCTOCTB) FROM LCTOCTB WHERE CODIGOEMPRESA = :e", {empresa});
    const int ano =
        ultimo->Valor(0, 0).IsNull() ? fw::Data::Hoje().Ano() : ultimo->Valor(0, 0).AsData().Ano();
    const fw::Data inicio(ano, 1, 1);
    const fw::Data fim(ano, 12, 31);
    fw::Merge(con, "OPCAOSPEDCTB", {"CODIGOEMPRESA", "DATAOPCAO", "TIPOESCRITURACAO"},
              {{"CODIGOEMPRESA", empresa},
               {"DATAOPCAO", fw::Variant(inicio)},
               {"TIPOESCRITURACAO", fw::Variant(1)}});
    fw::Merge(con, "OPCAOSPEDCTBDET", {"CODIGOEMPRESA", "DATAOPCAO", "TIPOESCRITURACAO", "CODIGOESTAB"},
              {{"CODIGOEMPRESA", empresa},
               {"DATAOPCAO", fw::Variant(inicio)},
               {"TIPOESCRITURACAO", fw::Variant(1)},
               {"CODIGOESTAB", fw::Variant(1)},
               {"FORMAESCRITURACAO", fw::Variant("G")},
               {"DATAINIGER", fw::Variant(inicio)},
               {"DATAFIMGER", fw::Variant(fim)},
               {"PERIODODEMONSTR", fw::Variant(1)},
               {"FORMAGERACAODRE", fw::Variant(1)},
               {"UTILIZACADPARTICIP", fw::Variant("0")},
               {"UTILIZAREGDUPLIC", fw::Variant("0")},
               {"UTILIZACENTCUSTO", fw::Variant("0")},
               {"HOUVEMUDANCAPLANOCONTA", fw::Variant("0")},
               {"HOUVEMUDANCASOCSIMPLES", fw::Variant("0")},
               {"UTILIZARELPLANOREF", fw::Variant("0")},
               {"CONTADORRESPSPED", fw::Variant(0)},
               {"CONTADORRESPLEGAL", fw::Variant("0")},
               {"SOCIORESPLEGAL", fw::Variant("0")},
               {"NUMORDESCRITDIAGER", fw::Variant(1)},
               {"NATURESCRITDIAGER", fw::Variant("Diário Geral")},
               {"BLOQUEARLCTO", fw::Variant("1")}});
    fw::Merge(con, "OPCAOFCONT", {"CODIGOEMPRESA", "DATAOPCAO"},
              {{"CODIGOEMPRESA", empresa},
               {"DATAOPCAO", fw::Variant(inicio)},
               {"CONTADORRESPFCONT", fw::Variant(1)},
               {"SOCIORESPFCONT", fw::Variant(1)},
               {"PERIODOFCONT", fw::Variant(1)},
               {"FORMATRIBUTACAO", fw::Variant(1)},
               {"SALDOINICIALT1", fw::Variant(fw::Decimal())},
               {"TIPOSALDOT1", fw::Variant(1)},
               {"LUCROARBITTRIM1", fw::Variant(0)},
               {"FORMATRIBUTTRIM1", fw::Variant(1)},
               {"LUCROARBITTRIM2", fw::Variant(0)},
               {"FORMATRIBUTTRIM2", fw::Variant(0)},
               {"LUCROARBITTRIM3", fw::Variant(0)},
               {"FORMATRIBUTTRIM3", fw::Variant(0)},
               {"LUCROARBITTRIM4", fw::Variant(0)},
               {"FORMATRIBUTTRIM4", fw::Variant(0)},
               {"DATAINICIAL", fw::Variant(inicio)},
               {"DATAFINAL", fw::Variant(fim)},
               {"INDSITESPECIAL", fw::Variant(5)},
               {"INDINICIOPERIODO", fw::Variant(0)},
               {"PLANOREFER", fw::Variant(10)},
               {"CODIGOPLANOREFER", fw::Variant(1)},
               {"UTILIZACENTCUSTO", fw::Variant("0")}});
    // The last month of entries waits for the automatic numbering.
    if (!ultimo->Valor(0, 0).IsNull()) {
        const auto mes = ultimo->Valor(0, 0).AsData().PrimeiroDiaMes();
        const auto limpos = fw::ExecutarSQLDireto(
            con,
            "UPDATE LCTOCTB SET TRANSCTB = NULL WHERE CODIGOEMPRESA = :e AND DATALCTOCTB BETWEEN :i AND :f",
            {empresa, fw::Variant(mes), fw::Variant(mes.UltimoDiaMes())});
        saida << fmt::format("  {} lançamentos de {:02}/{} sem transação\n", limpos, mes.Mes(), mes.Ano());
    }
}

} // namespace

static const fw::RegistrarDemo demoOpcaoSped{"Opções do SPED e FCONT", 950, &PreencherDemoOpcaoSped};

} // namespace vorn
