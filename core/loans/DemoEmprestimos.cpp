// The demonstration's loans: on the first company with a chart, the standard loan accounting table with the
// chart's accounts, a PRICE loan and a SAC financing typed through the contract register, their plans saved,
// the contracts booked, the first installments provisioned, paid off and posted, and the financing's open
// installments renegotiated, all through the registers and services a user's screens call; and a contract
// read from Open Finance, stored as the import stores it.

#include "core/loans/ServicoLancamentosEmprestimo.h"
#include "core/loans/ServicoPagamentosEmprestimo.h"
#include "core/loans/ServicoPlanoEmprestimo.h"
#include "core/loans/TabelaContabilPadraoEmprestimo.h"
#include "core/loans/VornOpenFinanceGravarAcordoEmprestimo_U.h"
#include "framework/accounting/DemoPlanoContas.h"
#include "framework/db/RotinasSQL.h"
#include "framework/dm/DemoModulos.h"
#include "framework/dm/Instancias.h"
#include "framework/dm/TnDMClientDataSet.h"
#include "framework/messages/ControleMensagem.h"
#include "framework/messages/Dialogos.h"
#include "framework/session/Sessao.h"

#include <fmt/format.h>

#include <initializer_list>
#include <map>
#include <optional>
#include <ostream>
#include <utility>

namespace vorn::demo {
namespace {

// The amounts and the rate are held as text and go through Decimal::Parse, so binary floating
// point never touches them. The dates come from mesContrato: 3 gives a contract on 10/03 and a
// first due date on 10/04. The month sums are passed on as they are, so the month must be low
// enough for the later dates to stay within the year.
struct AcordoDemoEmprestimo {
    int codigo;
    const char* banco;
    const char* contrato;
    const char* valor;
    const char* taxa;
    int parcelas;
    // 1 loan, 2 financing. The installments of the plan take it as their type, so selecting one
    // later needs the same number: 1 for the PRICE loan, 2 for the SAC financing.
    int modalidade;
    int amortizacao;
    int mesContrato;
    const char* encargos;
    // A TipoEncargo code, as is tipoSeguro. With 1 the amount beside it is not typed into the
    // register.
    int tipoIOF;
    const char* iof;
    int tipoSeguro;
    const char* seguro;
};

// Debit and credit account of each rule, by the demo chart's descriptions.
std::optional<std::map<std::string, std::pair<std::int64_t, std::int64_t>>>
ContasDemoEmprestimo(fw::Conexao& con, int empresa) {
    // The key is the text of the rule as the accounting table stores it, compared by equality in
    // the UPDATE further down: "vlrJuros+vlrMulta-vlrDesc" is one rule, not three. In each pair
    // the debit account comes first and the credit account second.
    const std::map<std::string, std::pair<const char*, const char*>> nomes{
        {"vlrContabil", {"Banco do Brasil S.A.", "Empréstimos a Longo Prazo"}},
        {"vlrProvJuroLongPrazo", {"Juros a Apropriar", "Empréstimos a Longo Prazo"}},
        {"vlrProvParcCurtoPrazo", {"Empréstimos a Longo Prazo", "Capital de Giro - Banco do Brasil"}},
        {"vlrProvJuroCurtoPrazo", {"Juros Passivos", "Juros a Apropriar"}},
        {"vlrEncargContrat", {"Despesas Bancárias", "Banco do Brasil S.A."}},
        {"vlrIOF", {"IOF", "Banco do Brasil S.A."}},
        {"vlrSeguro", {"Seguros a Apropriar", "Banco do Brasil S.A."}},
        {"vlrParcEmpFin", {"Capital de Giro - Banco do Brasil", "Banco do Brasil S.A."}},
        {"vlrJuros+vlrMulta-vlrDesc", {"Juros Passivos", "Banco do Brasil S.A."}},
        {"vlrAproJuroEmp", {"Juros Passivos", "Juros a Apropriar"}}};
    std::map<std::string, std::pair<std::int64_t, std::int64_t>> contas;
    for (const auto& [regra, par] : nomes) {
        const auto debito = fw::demo::ContaAnaliticaDemo(con, empresa, par.first);
        const auto credito = fw::demo::ContaAnaliticaDemo(con, empresa, par.second);
        // One account missing from the chart discards the whole map, so the caller leaves before
        // it has written anything, rather than with a half-filled table.
        if (!debito || !credito) return std::nullopt;
        contas[regra] = {*debito, *credito};
    }
    return contas;
}

// Types the contract into a new register, saves it, and only then makes its plan. The plan service
// is given nothing but the key, so the contract has to be stored before DadosDoPlano looks for it.
void DigitarAcordoDemo(fw::Sessao& sessao, int empresa, int ano, std::int64_t tabela,
                       const AcordoDemoEmprestimo& a) {
    auto modulo = fw::CriarDMNovo("TVornDMAcordoEmprestimo");
    // The cast is to a reference, so a module of another type raises std::bad_cast here instead of
    // giving a null pointer.
    auto& dm = dynamic_cast<fw::TnDMClientDataSet&>(*modulo);
    dm.Abrir();
    auto& ds = dm.CDS();
    ds.Append();
    const auto definir = [&ds](const char* campo, const fw::Variant& v) {
        ds.FieldByName(campo).SetValue(v);
    };
    definir("CODIGOEMPRESA", fw::Variant(empresa));
    definir("CODIGOESTAB", fw::Variant(1));
    definir("CODIGOACORDO", fw::Variant(a.codigo));
    definir("NOMEBANCO", fw::Variant(a.banco));
    definir("NUMEROCONTRATO", fw::Variant(a.contrato));
    definir("VALORCONTRATO", fw::Variant(fw::Decimal::Parse(a.valor)));
    definir("DATACONTRATO", fw::Variant(fw::Data(ano, a.mesContrato, 10)));
    definir("MODALIDADE", fw::Variant(a.modalidade));
    definir("OPCAOAMORTIZACAO", fw::Variant(a.amortizacao));
    definir("PARCELAS", fw::Variant(a.parcelas));
    definir("DATAVENCIMENTO", fw::Variant(fw::Data(ano, a.mesContrato + 1, 10)));
    definir("PERCENTUALJUROS", fw::Variant(fw::Decimal::Parse(a.taxa)));
    definir("VALORENCARGOS", fw::Variant(fw::Decimal::Parse(a.encargos)));
    definir("TIPOIOF", fw::Variant(a.tipoIOF));
    // Type 1 means no charge, and the field is left unset. The financing has tipoIOF 1, so its
    // "0.00" is never parsed; both contracts have insurance and fill VALORSEGURO.
    if (a.tipoIOF != 1) definir("VALORIOF", fw::Variant(fw::Decimal::Parse(a.iof)));
    definir("TIPOSEGURO", fw::Variant(a.tipoSeguro));
    if (a.tipoSeguro != 1) definir("VALORSEGURO", fw::Variant(fw::Decimal::Parse(a.seguro)));
    definir("CODIGOTABCTBFIS", fw::Variant(tabela));
    ds.Post();
    dm.Salvar();
    const ChavePlanoEmprestimo chave{.empresa = empresa, .estab = 1, .acordo = a.codigo};
    ServicoPlanoEmprestimo plano(sessao);
    // The same origem goes to Carregar and to Gravar, so the rows made and the rows stored start
    // from one reading of the contract.
    const auto origem = plano.DadosDoPlano(chave);
    plano.Gravar(chave, origem, plano.Carregar(chave, origem));
}

// The financing's open installments renegotiated after its first was paid: the renegotiation typed in its
// register and its plan saved, which replaces them.
void RenegociarAcordoDemo(fw::Sessao& sessao, int empresa, int ano, const AcordoDemoEmprestimo& a) {
    // Used both for the typed record and for the plan's key; the two must agree, or the plan would
    // be sought under a renegotiation that was not saved.
    constexpr int kRenegociacaoDemo = 1;
    auto modulo = fw::CriarDMNovo("TVornDMRenegociacaoEmprestimo");
    auto& dm = dynamic_cast<fw::TnDMClientDataSet&>(*modulo);
    dm.Abrir();
    auto& ds = dm.CDS();
    ds.Append();
    // The amount is what the SAC financing owes after its first installment: 60000.00 ÷ 12 =
    // 5000.00 of amortization, and 60000.00 − 5000.00 = 55000.00. With mesContrato 3 the
    // renegotiation is dated 20/04, after the due date of 10/04, and its first installment falls
    // on 20/05.
    for (const auto& [campo, valor] : std::initializer_list<std::pair<const char*, fw::Variant>>{
             {"CODIGOEMPRESA", fw::Variant(empresa)},
             {"CODIGOESTAB", fw::Variant(1)},
             {"CODIGORENEGOCIACAO", fw::Variant(kRenegociacaoDemo)},
             {"CODIGOACORDO", fw::Variant(a.codigo)},
             {"DATARENEGOCIACAO", fw::Variant(fw::Data(ano, a.mesContrato + 1, 20))},
             {"DATAVENCIMENTO", fw::Variant(fw::Data(ano, a.mesContrato + 2, 20))},
             {"VALORRENEGOCIADO", fw::Variant(fw::Decimal::Parse("55000.00"))},
             {"PARCELAS", fw::Variant(18)},
             {"PERCENTUALJUROS", fw::Variant(fw::Decimal::Parse("0.80"))},
             {"REINICIARPARCELAS", fw::Variant("1")}})
        ds.FieldByName(campo).SetValue(valor);
    ds.Post();
    dm.Salvar();
    // With the renegotiation in the key, the service works on the renegotiation's plan and not on
    // the contract's own.
    const ChavePlanoEmprestimo chave{
        .empresa = empresa, .estab = 1, .acordo = a.codigo, .renegociacao = kRenegociacaoDemo};
    ServicoPlanoEmprestimo plano(sessao);
    const auto origem = plano.DadosDoPlano(chave);
    plano.Gravar(chave, origem, plano.Carregar(chave, origem));
}

void PreencherDemoEmprestimos(fw::Conexao& con, const fw::OpcoesDemo&, std::ostream& saida) {
    const auto empresas =
        fw::ExecutarSQL(con, "SELECT MIN(CODIGOEMPRESA) FROM PLANOESPEC WHERE TIPOCONTA = 2");
    // MIN over no rows still returns one row holding null, so the null test is the one that
    // catches a database without a chart.
    if (empresas->IsEmpty() || empresas->Valor(0, 0).IsNull()) return;
    const int empresa = empresas->Valor(0, 0).AsInt();
    // One contract already in the company is enough to stop, so a second run adds no duplicates
    // and does not mix with contracts a user typed.
    if (fw::TnDMSQLDataSet(con).PegarTemRegistro("ACORDOEMPRESTIMO", "CODIGOACORDO", "CODIGOEMPRESA = :e",
                                                 {fw::Variant(empresa)}))
        return;
    // Resolved before the session and the accounting table exist, so leaving here creates nothing.
    const auto contas = ContasDemoEmprestimo(con, empresa);
    if (!contas) return;
    const auto ultima = fw::ExecutarSQL(con, "SELECT MAX(DATALCTOCTB) FROM LCTOCTB WHERE CODIGOEMPRESA = :e",
                                        {fw::Variant(empresa)});
    // The loans are dated in the year of the company's latest journal entry, to fall beside the
    // entries already there; without entries, today's year is used.
    const int ano = ultima->IsEmpty() || ultima->Valor(0, 0).IsNull() ? fw::Data::Hoje().Ano()
                                                                      : ultima->Valor(0, 0).AsData().Ano();

    fw::Sessao sessao(con, fw::ModoExecucao::Lote);
    fw::EscopoSessao escopo(sessao);
    sessao.GetUsuario() = fw::Usuario{.codigo = 1, .nome = "admin", .administrador = true};
    auto dialogos = std::make_unique<fw::DialogosRoteirizados>();
    // Taken before the pointer moves into the session, since dialogos is null afterwards. The
    // answers are queued through this reference, which is valid while the session keeps the
    // object.
    auto& respostas = *dialogos;
    sessao.SetDialogos(std::move(dialogos));
    sessao.Selecao().SetParam("CodigoEmpresa", fw::Variant(empresa));
    sessao.Selecao().SetParam("CodigoEstab", fw::Variant(1));

    // Created first because each contract stores this code in CODIGOTABCTBFIS.
    const auto tabela = TabelaContabilPadraoEmprestimo::Criar(sessao, empresa);
    for (const auto& [regra, par] : *contas)
        for (const int natureza : {1, -1})
            fw::ExecutarSQLDireto(
                con,
                "UPDATE TABELACTBFISLCTOCTB SET CONTACTB = :c, COMPLHISTCTB = :h WHERE "
                "CODIGOEMPRESA = :e AND CODIGOTABCTBFIS = :t AND REGRAVALORLCTOCTB = :r AND "
                "NATURLCTOCTB = :n",
                {fw::Variant(natureza == 1 ? par.first : par.second),
                 fw::Variant("Empréstimo [NUMACORDO] parcela [NUMPARCELAACORDO]"), fw::Variant(empresa),
                 fw::Variant(tabela), fw::Variant(regra), fw::Variant(natureza)});

    // 120000.00 at 1.2 % a month in 24 PRICE installments, signed in January. The IOF (type 2)
    // goes on the contract row alone, the insurance of 45.00 (type 3) on every installment.
    const AcordoDemoEmprestimo price{
        1,      "BANCO DO BRASIL", "40/01234-7", "120000.00", "1.2", 24, 1, 1, 1, "850.00", 2, "1380.00", 3,
        "45.00"};
    // 60000.00 at 0.95 % a month in 12 SAC installments, signed in March. The first one bears
    // 570.00 of interest on 5000.00 of amortization. The insurance is yearly (type 4): the due
    // dates run from April to March, so only the 12th installment carries the 220.00.
    const AcordoDemoEmprestimo sac{
        2, "BANCO ITAU", "FIN-2291-88", "60000.00", "0.95", 12, 2, 2, 3, "0.00", 1, "0.00", 4, "220.00"};
    for (const auto& a : {price, sac})
        DigitarAcordoDemo(sessao, empresa, ano, tabela, a);

    // Booked, provisioned, paid and posted as the payment screen does it, one step at a time.
    fw::TnControleMensagem mensagens;
    // Both services write to the same mensagens, which lets a single TemErro test cover all the
    // steps below.
    ServicoLancamentosEmprestimo lancamentos(sessao, mensagens, fw::TnControleMensagem::Raiz);
    ServicoPagamentosEmprestimo pagamentos(sessao, mensagens);
    // The provision date is the last day of the month before the due date: PRICE installment 1,
    // due 10/02, gives 01/02 less one day, 31/01. The renegotiation stays 0, so these keys name
    // only the contract's own rows.
    const auto parcela = [&](const AcordoDemoEmprestimo& a, int tipo, int numero) {
        return ParcelaSelecionada{.empresa = empresa,
                                  .estab = 1,
                                  .acordo = a.codigo,
                                  .tipoParcela = tipo,
                                  .numeroParcela = numero,
                                  .dataProvisao = fw::Data(ano, a.mesContrato + numero, 1).AddDias(-1)};
    };
    const auto quitar = [&](const std::vector<ParcelaSelecionada>& selecao) {
        // No user is there to answer, so the reply is queued before Quitar can ask, one for each
        // call.
        respostas.Responder("EmprestimoBaixaSimples", 0);
        pagamentos.Quitar(selecao);
    };
    // The contract row is type 0, number 1. It is paid before it is posted, because posting it
    // needs its payment data.
    for (const auto& a : {price, sac}) {
        quitar({parcela(a, 0, 1)});
        lancamentos.Executar({parcela(a, 0, 1)});
    }
    // These installments are still open, so this call books their short-term provision. It has to
    // precede the payment: an installment paid without a provision has no entries to post.
    lancamentos.Executar(
        {parcela(price, 1, 1), parcela(price, 1, 2), parcela(price, 1, 3), parcela(sac, 2, 1)});
    // PRICE installment 3 is left out here and below, so the demonstration also has one that is
    // provisioned and still open.
    quitar({parcela(price, 1, 1), parcela(price, 1, 2), parcela(sac, 2, 1)});
    // The same call as before the payment, now on paid installments, posts the settlement.
    lancamentos.Executar({parcela(price, 1, 1), parcela(price, 1, 2), parcela(sac, 2, 1)});
    // Tested before the renegotiation, which relies on the financing's first installment having
    // been paid.
    if (mensagens.TemErro()) throw fw::ENError("Empréstimos da demonstração:\n" + mensagens.ParaTexto());
    // Only the financing's first installment was provisioned, so its open ones have no entries to
    // stand in the way of replacing them.
    RenegociarAcordoDemo(sessao, empresa, ano, sac);
    // A contract as "Integrar Contratos" stores it from the finance service: no accounting table yet.
    DicContratosOpenFinance lidos;
    // The dictionary key repeats identificadorParceiro, so both name the same contract.
    lidos.AdicionarOuSubstituir("demo-of-0042", TRecordAcordo{.NomeBanco = "Banco Santander (Brasil) S.A.",
                                                              .NumeroContrato = "OF-330071-5",
                                                              .ValorContrato = fw::Decimal::Parse("45000.00"),
                                                              .DataContrato = fw::Data(ano, 5, 15),
                                                              .OpcaoAmortizacao = 1,
                                                              .Parcelas = 18,
                                                              .DataVencimento = fw::Data(ano, 6, 15),
                                                              .PercentualJuros = fw::Decimal::Parse("1.49"),
                                                              .Periodicidade = "MONTHLY",
                                                              .Observacao = "Capital de giro",
                                                              .identificadorParceiro = "demo-of-0042",
                                                              .Tipo = "EMPRESTIMO"});
    // The period, 01/05 to 31/05, contains the contract date of 15/05.
    const auto openFinance = TVornOpenFinanceGravarAcordoEmprestimo(sessao, mensagens)
                                 .SetarParams({.empresa = empresa,
                                               .estab = 1,
                                               .dataInicial = fw::Data(ano, 5, 1),
                                               .dataFinal = fw::Data(ano, 5, 31)})
                                 .SetarDicAcordo(lidos)
                                 .Executar();
    // Exactly one contract was handed over, so another count means it was not stored; the
    // collected messages go out with the error.
    if (openFinance.importados != 1)
        throw fw::ENError("Empréstimos da demonstração:\n" + mensagens.ParaTexto());
    saida << fmt::format("  empresa {}: tabela contábil {}, acordos {} (Price), {} (SAC, renegociado) e um "
                         "contrato do Open Finance\n",
                         empresa, tabela, price.codigo, sac.codigo);
}

} // namespace

// The constructor registers the function while the program's static objects are initialized, so
// nothing here calls it directly.
static const fw::RegistrarDemo demoEmprestimos{"Empréstimos e financiamentos", 235,
                                               &PreencherDemoEmprestimos};

} // namespace vorn::demo
