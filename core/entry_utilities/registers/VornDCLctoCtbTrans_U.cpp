// Lookup of the selected company's journal transactions: one row per transaction number and date, with its
// debit and credit totals and, when they differ, the difference without its sign.

#include "framework/base/Decimal.h"
#include "framework/data/TnClientDataSet.h"
#include "framework/dm/RegistrarCadastro.h"

namespace vorn {
namespace {

using fw::TipoCampo;
using fw::TnFieldDefinicao;

// Names the calculated field both where it is created and where it is filled. The SELECT does not
// return it.
constexpr const char* kDiferencaDCLctoCtbTrans = "DIFERENCA";

// Shared by the debit and credit totals so that both have the same type and two decimals; the
// calculated difference uses the same precision, scale and display format.
TnFieldDefinicao ValorDCLctoCtbTrans(const char* caption, const char* hint) {
    return {.caption = caption,
            .hint = hint,
            .tipo = TipoCampo::FMTBcd,
            .precisao = 18,
            .escala = 2,
            .displayFormat = "#,##0.00"};
}

// An entry with both accounts adds its value to both totals; an entry on another date is another row.
const fw::DeclaracaoTela kDeclDCLctoCtbTrans{
    .tabela = "LCTOCTB",
    .caption = "Transações Contábeis",
    .sql = "SELECT L.CODIGOEMPRESA, L.TRANSCTB, L.DATALCTOCTB, "
           "SUM(CASE WHEN L.CONTACTBDEB IS NOT NULL THEN L.VALORLCTOCTB END) AS VALORLCTOCTBDEB, "
           "SUM(CASE WHEN L.CONTACTBCRED IS NOT NULL THEN L.VALORLCTOCTB END) AS VALORLCTOCTBCRED "
           "FROM LCTOCTB L /*SELECAO*/ GROUP BY L.CODIGOEMPRESA, L.TRANSCTB, L.DATALCTOCTB "
           "ORDER BY L.CODIGOEMPRESA, L.TRANSCTB, L.DATALCTOCTB",
    .alias = "L",
    .chave = "CODIGOEMPRESA;TRANSCTB;DATALCTOCTB",
    .campos = {{.nome = "CODIGOEMPRESA", .visible = false},
               {.nome = "TRANSCTB",
                .definicao = TnFieldDefinicao{.caption = "Transação",
                                              .hint = "Transação Contábil",
                                              .tipo = TipoCampo::Largeint}},
               {.nome = "DATALCTOCTB",
                .definicao = TnFieldDefinicao{.caption = "Data Transação",
                                              .hint = "Data da transação contábil",
                                              .tipo = TipoCampo::Date,
                                              .displayFormat = "dd/mm/yyyy"}},
               {.nome = "VALORLCTOCTBDEB",
                .definicao = ValorDCLctoCtbTrans("Débito", "Total de débitos da transação contábil"),
                .daTabela = false,
                .totalizar = false},
               {.nome = "VALORLCTOCTBCRED",
                .definicao = ValorDCLctoCtbTrans("Crédito", "Total de créditos da transação contábil"),
                .daTabela = false,
                .totalizar = false}},
    .indices = {{.nome = "Transação Contábil", .campos = "TRANSCTB;DATALCTOCTB"}},
    .verificaSelecao = "CodigoEmpresa",
    .tabelaPropria = false,
    .menus = {{.categoria = "02 Movimentos\\00 Consultas",
               .caption = "Transações Contábeis",
               .ordem = 0,
               .controlaDireito = false}},
};

// The database supplies the two totals of each row, and this class adds the third amount on the
// client, in a calculated field filled by the OnCalcFields event.
class TVornDCLctoCtbTrans : public fw::TnDCClientDataSet {
public:
    using TnDCClientDataSet::TnDCClientDataSet;

protected:
    // The base configuration runs first, so the calculated field and the event handler are added
    // on top of what it has set up.
    void ConfigurarTabela() override {
        TnDCClientDataSet::ConfigurarTabela();
        auto& ds = CDS();
        auto& diferenca = ds.AddCalcField(kDiferencaDCLctoCtbTrans, TipoCampo::FMTBcd, 18, 2);
        diferenca.SetDisplayLabel("Diferença");
        diferenca.SetDisplayFormat("#,##0.00");
        diferenca.SetVisible(true);
        // SetEvento hands back the handler it replaces, so an empty one is set just to obtain the
        // current one. The new handler then calls it, which keeps any calculation that was already
        // attached.
        auto anterior = ds.SetEvento(fw::Evento::OnCalcFields, {});
        // anterior is captured by value because the handler goes on being called after this method
        // has returned.
        ds.SetEvento(fw::Evento::OnCalcFields, [anterior](fw::TnClientDataSet& d) {
            // There may have been no earlier handler, and calling an empty one would fail.
            if (anterior) anterior(d);
            CalcularDiferenca(d);
        });
    }

private:
    // Empty when the totals agree to the cent; otherwise how far apart they are, whichever side is larger.
    static void CalcularDiferenca(fw::TnClientDataSet& ds) {
        // A total is null when no entry of the transaction has an account on that side, because
        // the CASE has no ELSE. It counts as zero here: a debit of 150.00 with no credit gives a
        // difference of 150.00.
        const auto total = [&ds](const char* nome) {
            const auto& campo = ds.FieldByName(nome);
            return campo.IsNull() ? fw::Decimal() : campo.AsDecimal();
        };
        // Keeps the sign until after the zero test. With a debit of 100.00 and a credit of 130.50
        // this gives -30.50, and the field receives 30.50.
        const auto diferenca = fw::RoundTo(total("VALORLCTOCTBDEB") - total("VALORLCTOCTBCRED"), 2);
        auto& campo = ds.FieldByName(kDiferencaDCLctoCtbTrans);
        // The field is cleared rather than set to zero, so a balanced transaction shows a blank
        // instead of 0.00 and the unbalanced ones stand out.
        if (diferenca.IsZero())
            campo.Clear();
        else
            campo.SetValue(fw::Variant(diferenca.Abs()));
    }
};

} // namespace

// Binds the class and its declaration to the name by which the lookup is created; being static, it
// runs when the program starts.
static const fw::RegistrarCadastro<TVornDCLctoCtbTrans> regDCLctoCtbTrans{"TVornDCLctoCtbTrans",
                                                                          kDeclDCLctoCtbTrans};

} // namespace vorn
