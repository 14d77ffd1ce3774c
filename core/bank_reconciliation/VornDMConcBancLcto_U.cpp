/*
 * Declares the statement lines of CONCBANCLCTO, registers them under two menu entries and enforces
 * their rules for typing and for import alike. A new row gets its origin and its unreconciled mark
 * in the OnNewRecord handler, ValidarDado then checks it at the post, and a BeforeDelete handler
 * checks the user's posting window. EhImportacao decides which origin is written and whether an
 * imported line may still be changed. Because an import runs these checks for each row, the module
 * keeps the field pointers and the last company found to have a window between rows.
 */
#include "core/bank_reconciliation/VornDMConcBancLcto_U.h"

#include "core/bank_reconciliation/CamposConciliacao.h"
#include "core/bank_reconciliation/MensagensConciliacao.h"
#include "framework/accounting/MensagensConfiguracaoCtb.h"
#include "framework/accounting/TnUtilCtbLimiteUsuario.h"
#include "framework/db/RowSet.h"
#include "framework/dm/RegistrarCadastro.h"
#include "framework/messages/Excecoes.h"
#include "framework/session/Sessao.h"

namespace vorn {
namespace {

constexpr int kOrigemDigitada = 2;
// ValidarDado compares with this value to refuse edits made outside an import, so rows stored with
// another number would lose that protection.
constexpr int kOrigemImportada = 3;
// The limit itself is accepted: 9999 passes and 10000 is refused.
constexpr int kSeqLctoBancMaxima = 9999;

// A field's value where the row's edit holds it, else as Value() gives it: the rules run at every post of an
// import, each field looked at more than once.
const fw::Variant& ValorDaLinha(const fw::TnField& campo, fw::Variant& lido) {
    // The result refers either to the value inside the edit or to the caller's lido. The caller
    // must keep lido alive while using it, and a second call with the same lido may overwrite the
    // first result.
    if (const fw::Variant* editado = campo.ValorEditado()) return *editado;
    lido = campo.Value();
    return lido;
}

// Only the column is replaced, by one that accepts null; the field's definition keeps its required
// flag, so the screen still demands a value that the table can do without. Size and scale matter
// for VALORLCTO, which passes 18 and 2, while NATURLCTO leaves them at zero.
fw::CampoTela Anulavel(fw::CampoTela campo, fw::TipoColuna tipo, int tamanho = 0, int escala = 0) {
    campo.coluna = fw::ColunaCampo{.tipo = tipo, .tamanho = tamanho, .escala = escala, .notNull = false};
    return campo;
}

std::vector<fw::CampoTela> CamposDMConcBancLcto() {
    return {
        {.nome = "CODIGOEMPRESA", .required = true},
        {.nome = "CODIGOESTAB", .required = true},
        CampoContaConciliacao("CONTACTB", "Conta Contábil", "", true),
        {.nome = "DATALCTOBANC",
         .dicionario = "DICDATA",
         .caption = "Data",
         .hint = "Informe a data do lançamento bancário",
         .required = true},
        {.nome = "SEQLCTOBANC",
         .coluna = fw::ColunaDe(fw::TipoColuna::Integer),
         .definicao = fw::TnFieldDefinicao{.caption = "Sequência",
                                           .hint = "Sequência do lançamento bancário",
                                           .tipo = fw::TipoCampo::Integer,
                                           .tamanho = 4,
                                           .autoIncrementar = true}},
        {.nome = "NUMERODCTO",
         .coluna = fw::ColunaTexto(30),
         .caption = "Documento",
         .hint = "Informe o número do documento do extrato bancário"},
        {.nome = "IDENTIFLCTOBANC",
         .coluna = fw::ColunaTexto(255),
         .caption = "Identificador",
         .hint = "Informe o identificador do lançamento bancário"},
        // Required here; the table also takes lines that other writers (the older tools) store bare.
        Anulavel(fw::CampoDefinido("NATURLCTO", {.caption = "Natureza Lançamento",
                                                 .hint = "Informe a natureza do lançamento bancário",
                                                 .tipo = fw::TipoCampo::Smallint,
                                                 .tamanho = 2,
                                                 .required = true,
                                                 .listaValores = "Débito=1;Crédito=-1"}),
                 fw::TipoColuna::Smallint),
        Anulavel(fw::CampoDefinido("VALORLCTO", {.caption = "Valor",
                                                 .hint = "Informe o valor do lançamento bancário",
                                                 .tipo = fw::TipoCampo::FMTBcd,
                                                 .precisao = 18,
                                                 .escala = 2,
                                                 .required = true,
                                                 .displayFormat = "#,##0.00"}),
                 fw::TipoColuna::Decimal, 18, 2),
        {.nome = "DESCRBANCO",
         .coluna = fw::ColunaTexto(300),
         .caption = "Descrição Bancária",
         .hint = "Informe a descrição do extrato bancário"},
        // Only the reconciliation processes change these two.
        {.nome = "CONCILLCTOCTB",
         .coluna = fw::ColunaCampo{.tipo = fw::TipoColuna::Texto, .tamanho = 1, .notNull = false},
         .definicao = fw::DefinicaoSimNao("Lançamento Conciliado", "0",
                                          "Informa se o lançamento bancário está conciliado"),
         .readOnly = true},
        // The matched entry's key, set by the reconciliation processes, never drawn here.
        {.nome = "CHAVELCTOCTB",
         .coluna = fw::ColunaDe(fw::TipoColuna::Bigint),
         .definicao = fw::TnFieldDefinicao{.caption = "Lançamento Contábil", .tipo = fw::TipoCampo::Largeint},
         .readOnly = true},
        {.nome = "ORIGEMDADO",
         .coluna = fw::ColunaCampo{.tipo = fw::TipoColuna::Smallint, .notNull = false},
         .required = true,
         .visible = false},
        // The bank's category, looked up in the category table; kept as the file wrote it.
        {.nome = "CODIGOCATLAN", .dicionario = "CODIGOCATLAN"},
        // Written by the statement import only.
        {.nome = "NOME",
         .coluna = fw::ColunaTexto(200),
         .caption = "Nome",
         .visible = false,
         .naConsulta = false},
    };
}

// Both registrations share the table, key, fields and rules, and differ in their menus and in
// comConsulta. That flag sets tabelaPropria and adds the query screen, so TVornDCConcBancLcto is
// declared by just one of them.
fw::DeclaracaoTela DeclaracaoDMConcBancLcto(std::vector<fw::EntradaMenu> menus, bool comConsulta) {
    fw::DeclaracaoTela d{
        .tabela = "CONCBANCLCTO",
        .caption = "Lançamentos Bancários",
        .chave = "CODIGOEMPRESA;CODIGOESTAB;CONTACTB;DATALCTOBANC;SEQLCTOBANC",
        .campos = CamposDMConcBancLcto(),
        .verificaSelecao = "CodigoEmpresa",
        .indicesBanco = {{.nome = "IX_CONCBANCLCTO_LCTO", .colunas = {"CODIGOEMPRESA", "CHAVELCTOCTB"}}},
        .tabelaPropria = comConsulta,
        .menus = std::move(menus),
    };
    if (comConsulta)
        d.consulta = fw::ConsultaTela{
            .classe = "TVornDCConcBancLcto",
            .menus = {fw::EntradaConsulta({.categoria = "02 Movimentos\\04 Conciliação Lançamentos",
                                           .caption = "Lançamentos Bancários",
                                           .ordem = 20})},
            .indices = {{.nome = "DESCRBANCO", .campos = "DESCRBANCO"}}};
    return d;
}

} // namespace

void TVornDMConcBancLcto::ConfigurarAutoValor() {
    TnDMClientDataSet::ConfigurarAutoValor();
    auto& ds = CDS();
    // An import overwrites any origin the new row already carries, while typing fills it only when
    // it is null, so a value set earlier survives.
    fw::DepoisDoEvento(ds, fw::Evento::OnNewRecord, [this] {
        const auto& c = Campos();
        if (EhImportacao())
            c.origem->SetValue(fw::Variant(kOrigemImportada));
        else if (c.origem->IsNull())
            c.origem->SetValue(fw::Variant(kOrigemDigitada));
        // CONCILLCTOCTB is declared read-only, so its starting "0" goes in through
        // GravarAutomatico and not through SetValue as the origin does.
        if (c.conciliado->IsNull()) fw::GravarAutomatico(*c.conciliado, fw::Variant("0"));
    });
}

void TVornDMConcBancLcto::DepoisConfigurar() {
    TnDMClientDataSet::DepoisConfigurar();
    // The check has to run before the delete, since it reads the date and company from the row and
    // refuses by throwing.
    fw::DepoisDoEvento(CDS(), fw::Evento::BeforeDelete, [this] { ValidarExclusao(); });
}

void TVornDMConcBancLcto::ValidarDado() {
    TnDMClientDataSet::ValidarDado();
    auto& ds = CDS();
    const auto& c = Campos();
    const bool inserindo = ds.State() == fw::EstadoDataSet::Insert;
    fw::Variant lido;
    // An import states the origin whatever the row says.
    if (EhImportacao() && inserindo) {
        // Comparing first spares a write on rows that already say 3, the usual case once
        // OnNewRecord has run.
        const auto& origem = ValorDaLinha(*c.origem, lido);
        if (origem.IsNull() || origem.AsInt() != kOrigemImportada)
            c.origem->SetValue(fw::Variant(kOrigemImportada));
    }
    // Read after the origin is set: its write may change what the edit holds.
    fw::Variant lidoEmpresa, lidoEstab, lidoConta;
    // Company, establishment and account each have their own buffer because empresa is used again
    // together with conta further down. The later checks can share lido, since each one is done
    // with its value before the next call.
    const auto& empresa = ValorDaLinha(*c.empresa, lidoEmpresa);
    ExigirEstabelecimento(GetSessao(), empresa, ValorDaLinha(*c.estab, lidoEstab), "CODIGOESTAB");
    const auto& conta = ValorDaLinha(*c.conta, lidoConta);
    // A missing account is refused here with its own message, before the type lookup is asked
    // about it.
    if (conta.IsNull()) throw fw::EnField("CONTACTB", std::string(msg::VornSContaDebCredNula));
    if (TipoContaConciliacao(GetSessao(), empresa, conta) == 1)
        throw fw::EnField("CONTACTB", std::string(msg::VornSTipoContaInvalidaConcBanc));
    // Three conditions must meet: no import running, an existing row, and origin 3. An import may
    // therefore update its own lines, and typed lines stay open to edits.
    if (!EhImportacao() && !inserindo && ValorDaLinha(*c.origem, lido).AsInt() == kOrigemImportada)
        throw fw::EnField("SEQLCTOBANC", std::string(msg::VornSNaoPermitidoAlterarLctoBancImport));
    // Null, empty and "0" all count as not reconciled. Any other mark, such as "1", needs
    // CHAVELCTOCTB, or the line would claim a match without naming the entry.
    const auto conciliado = ValorDaLinha(*c.conciliado, lido).AsString();
    if (!conciliado.empty() && conciliado != "0" && ValorDaLinha(*c.chaveLcto, lido).IsNull())
        throw fw::EnField("SEQLCTOBANC", std::string(msg::VornSChaveLctoCtbInvalidaLctoBanc));
    // A null sequence passes, as the field is declared auto-incrementing; the limit applies only
    // to a number already present.
    const auto& sequencia = ValorDaLinha(*c.sequencia, lido);
    if (!sequencia.IsNull() && sequencia.AsInt64() > kSeqLctoBancMaxima)
        throw fw::EnField("SEQLCTOBANC", std::string(msg::VornSSeqLctoBancLimite));
    // The direction of the movement lives in NATURLCTO, so the amount carries no sign: a credit of
    // 150.00 is stored as -1 and 150.00. Zero and null pass this check.
    const auto& valor = ValorDaLinha(*c.valor, lido);
    if (!valor.IsNull() && valor.AsDecimal().Sign() < 0)
        throw fw::EnField("VALORLCTO", std::string(msg::VornSValorLctoBancPositivo));
    // Kept for last because it may query the database; a row refused above never gets that far.
    ValidarJanelaUsuario();
}

// The first call looks up the eight fields by name and later calls reuse the pointers. They are
// never refreshed, so code that rebuilt the dataset's fields would also have to reset linha_. The
// date is not among them, and ValidarExclusao finds it by name.
const TVornDMConcBancLcto::CamposLinha& TVornDMConcBancLcto::Campos() {
    if (!linha_) {
        auto& ds = CDS();
        linha_ = CamposLinha{.empresa = &ds.FieldByName("CODIGOEMPRESA"),
                             .estab = &ds.FieldByName("CODIGOESTAB"),
                             .conta = &ds.FieldByName("CONTACTB"),
                             .sequencia = &ds.FieldByName("SEQLCTOBANC"),
                             .valor = &ds.FieldByName("VALORLCTO"),
                             .conciliado = &ds.FieldByName("CONCILLCTOCTB"),
                             .chaveLcto = &ds.FieldByName("CHAVELCTOCTB"),
                             .origem = &ds.FieldByName("ORIGEMDADO")};
    }
    return *linha_;
}

// A user held to the posting window needs the company to have one; read once per company in a row.
void TVornDMConcBancLcto::ValidarJanelaUsuario() {
    if (!fw::TnUtilCtbLimiteUsuario(GetSessao()).UsuarioLimitado()) return;
    const auto empresa = Campos().empresa->AsString();
    // An unset optional equals no string, so the first row always queries. For rows of companies
    // 1, 1, 2, 1 the query runs three times, because only the last company is remembered.
    if (empresaValidada_ == empresa) return;
    const auto rs = GetSessao().GetConexao().ExecuteQuery(
        "SELECT DATAINICIALLCTOUSU FROM CFGEMPRESACTB WHERE CODIGOEMPRESA = :pEmpresa",
        {Campos().empresa->Value()});
    // A company without a configuration row is treated like one whose start date is null.
    if (rs->RecordCount() == 0 || rs->Valor(0, 0).IsNull())
        throw fw::ENError(std::string(fw::msg::VornSPeriodoLancUsuNaoEspecificado));
    // Remembered only after the check has passed, so a company that was refused is read again at
    // the next row and passes once its window has been set.
    empresaValidada_ = empresa;
}

// Lines outside the user's posting window stay.
void TVornDMConcBancLcto::ValidarExclusao() {
    auto& ds = CDS();
    // Without a date there is nothing to compare with the window, so the row may go.
    if (ds.FieldByName("DATALCTOBANC").IsNull()) return;
    const auto data = ds.FieldByName("DATALCTOBANC").AsData();
    // The same day is given as start and end, which narrows the period check to this one line. An
    // empty answer means allowed; otherwise the text is the message shown.
    const auto recusa = fw::VerificarPeriodoUsuario(ds.FieldByName("CODIGOEMPRESA").AsInteger(), data, data);
    if (!recusa.empty()) throw fw::ENError(recusa);
}

static const fw::RegistrarCadastro<TVornDMConcBancLcto> regDMConcBancLcto{
    "TVornDMConcBancLcto",
    DeclaracaoDMConcBancLcto({{.categoria = "20 Movimentos\\120 Conciliação Bancária e Financeira",
                               .caption = "Lançamentos Bancários",
                               .ordem = 10}},
                             true)};

// The work-area entry runs the same class, so its rules are those of the registration above;
// passing false leaves the query screen to that one.
static const fw::RegistrarCadastro<TVornDMConcBancLcto> regDMConcBancLctoAreaTrabalho{
    "TVornDMConcBancLctoAreaTrabalho",
    DeclaracaoDMConcBancLcto(
        {{.categoria = "00 Áreas de Trabalho\\00 Conciliação Bancária e Financeira\\40 Facilitadores",
          .caption = "Lançamentos Bancários",
          .ordem = 10}},
        false)};

} // namespace vorn
