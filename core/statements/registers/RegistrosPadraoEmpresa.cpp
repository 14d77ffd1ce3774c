/*
 * Validates, numbers and deletes the rows of registers kept both per standard chart and per
 * company, and reorders their lines. Each header module finds its description by table name when
 * it is built and takes tables, code field and messages from it. On the company level
 * CarregarPadrao caches the chart and its interval per company, and the other methods reach them
 * through UsaPlanoPadrao and Intervalo. An insert proposes a code, a save checks it against the
 * interval, and a delete either deactivates the row or removes its lines. A standard delete also
 * reaches the companies' copies.
 */
#include "core/statements/registers/RegistrosPadraoEmpresa.h"

#include "framework/base/Texto.h"
#include "framework/data/TnField.h"
#include "framework/db/RotinasSQL.h"
#include "framework/dm/MoverRegistro.h"
#include "framework/dm/TnActionList.h"
#include "framework/messages/Excecoes.h"
#include "framework/session/Dialogo.h"
#include "framework/session/Sessao.h"

#include <fmt/format.h>

namespace vorn {

// The descriptions of the registers live in their units; each unit adds its own here.
const DescricaoRegistroPadraoEmpresa& DescricaoIndices();
const DescricaoRegistroPadraoEmpresa& DescricaoRegrasAuditoria();
const DescricaoRegistroPadraoEmpresa& DescricaoReceitas();

namespace {

using fw::Variant;

constexpr const char* kEmpresaRegistroPE = "CODIGOEMPRESA";
constexpr const char* kPadraoRegistroPE = "CODIGOPADRAO";
constexpr const char* kOrigemRegistroPE = "ORIGEMDADO";
constexpr int kDesativadoRegistroPE = 0;
constexpr int kCopiaPadraoRegistroPE = 1;
// The SQL of the standard delete compares ORIGEMDADO with a literal 2, and the origin list of the
// revenues repeats all three numbers, so a change here has to be made there too.
constexpr int kProprioRegistroPE = 2;

// descricao_ is a reference, so a table without a description has to stop the module's
// construction here.
const DescricaoRegistroPadraoEmpresa& ExigirDescricaoRegistroPE(const fw::DeclaracaoTela& d) {
    const auto* descricao = AcharRegistroPadraoEmpresa(d.tabela);
    if (!descricao) throw fw::ENError("Registro sem descrição de plano padrão e específico: " + d.tabela);
    return *descricao;
}

std::string TextoRegistroPE(std::string_view s) {
    return std::string(s);
}

} // namespace

fw::ColunaCampo ColunaRegistroPadraoEmpresa(fw::TipoColuna tipo, int tamanho) {
    return {.tipo = tipo, .tamanho = tamanho, .notNull = false};
}

fw::CampoTela ListaRegistroPadraoEmpresa(const char* nome, const char* caption, const char* hint,
                                         const char* lista, int padrao) {
    return {.nome = nome,
            .coluna = ColunaRegistroPadraoEmpresa(fw::TipoColuna::Smallint),
            .definicao = fw::TnFieldDefinicao{.caption = caption,
                                              .hint = hint,
                                              .tipo = fw::TipoCampo::Smallint,
                                              .required = true,
                                              .padrao = fw::Variant(padrao),
                                              .listaValores = lista}};
}

const DescricaoRegistroPadraoEmpresa* AcharRegistroPadraoEmpresa(std::string_view tabela) {
    // The list is fixed: a register missing from it makes the constructors of its header modules
    // throw.
    for (const auto* d : {&DescricaoIndices(), &DescricaoRegrasAuditoria(), &DescricaoReceitas()})
        for (const auto nome :
             {d->tabelaPadrao, d->tabelaEspecifica, d->tabelaSeqPadrao, d->tabelaSeqEspecifica})
            if (fw::MesmoTexto(nome, tabela)) return d;
    return nullptr;
}

IntervaloPadrao LerIntervaloPadrao(fw::Sessao& sessao, std::int64_t codigoPadrao) {
    const auto v = sessao.SQL().PegarValoresCampo("CFGPLANOPADRAO", "CONTAINICIAL, CONTAFINAL",
                                                  "CODIGOPADRAO = :pPadrao",
                                                  {Variant(static_cast<long long>(codigoPadrao))});
    // A chart that is not found gives [0, 0], which contains code 0 alone. A single null bound
    // counts as 0, so a null minimum with a maximum of 500 gives [0, 500].
    if (v.empty()) return {};
    return {.minimo = v[0].IsNull() ? 0 : v[0].AsInt64(), .maximo = v[1].IsNull() ? 0 : v[1].AsInt64()};
}

void ExcluirLinhasRegistro(fw::Conexao& con, std::string_view tabelaSeq, std::string_view campoDono,
                           const Variant& dono, std::string_view campoCodigo, const Variant& codigo) {
    // Names cannot be bound as parameters, so they are formatted into the text and only the key
    // values are bound. SEQ is not in the filter: one statement removes all lines of the header.
    con.ExecuteDirect(
        fmt::format("DELETE FROM {} WHERE {} = :pDono AND {} = :pCodigo", tabelaSeq, campoDono, campoCodigo),
        {dono, codigo});
}

// ---- Standard level ----

TVornDMRegistroPadrao::TVornDMRegistroPadrao(fw::Sessao& s, const fw::DeclaracaoTela& d)
    : TnDMClientDataSet(s, d), descricao_(ExigirDescricaoRegistroPE(d)) {}

IntervaloPadrao TVornDMRegistroPadrao::Intervalo() {
    const auto& padrao = CDS().FieldByName(kPadraoRegistroPE);
    if (padrao.IsNull()) return {};
    return LerIntervaloPadrao(GetSessao(), padrao.AsInt64());
}

void TVornDMRegistroPadrao::ValidarDado() {
    TnDMClientDataSet::ValidarDado();
    const auto campo = std::string(descricao_.campoCodigo);
    // Both ends belong to the interval: with 1 to 500, code 500 passes and 501 is refused. A row
    // without a chart has [0, 0], so codes from 1 up are refused.
    if (!Intervalo().Contem(CDS().FieldByName(campo).AsInt64()))
        throw fw::EnField(campo, TextoRegistroPE(descricao_.msgForaIntervaloPadrao));
}

// In the saving transaction: the row's lines, and the copies of the companies that follow the chart with
// their lines; the companies' own rows stay.
void TVornDMRegistroPadrao::SincroDeletar(const fw::Alteracao& alteracao) {
    TnDMClientDataSet::SincroDeletar(alteracao);
    auto& provider = Provider();
    const auto padrao = provider.PegarValorDelta(alteracao, kPadraoRegistroPE, true);
    const auto codigo = provider.PegarValorDelta(alteracao, descricao_.campoCodigo, true);
    // A null key would match no row in an SQL comparison, so the cascade is skipped.
    if (padrao.IsNull() || codigo.IsNull()) return;
    auto& con = GetSessao().GetConexao();
    try {
        ExcluirLinhasRegistro(con, descricao_.tabelaSeqPadrao, kPadraoRegistroPE, padrao,
                              descricao_.campoCodigo, codigo);
        // The copies' lines must go before their headers: the subquery finds the companies through
        // the header table and would match nothing once those rows were gone. Origins 0 and 1 are
        // both taken, while a company's own row with the same code keeps its lines.
        con.ExecuteDirect(
            fmt::format("DELETE FROM {0} WHERE {2} = :pCodigo AND CODIGOEMPRESA IN (SELECT "
                        "E.CODIGOEMPRESA FROM {1} E JOIN CFGEMPRESACTB C ON C.CODIGOEMPRESA = "
                        "E.CODIGOEMPRESA WHERE C.CODIGOPADRAO = :pPadrao AND E.{2} = :pCodigo AND "
                        "E.ORIGEMDADO <> 2)",
                        descricao_.tabelaSeqEspecifica, descricao_.tabelaEspecifica, descricao_.campoCodigo),
            {codigo, padrao});
        // The condition mirrors the subquery above, so headers and lines go for the same
        // companies. A null ORIGEMDADO does not pass the <> test, and such a row stays.
        con.ExecuteDirect(
            fmt::format("DELETE FROM {0} WHERE {1} = :pCodigo AND ORIGEMDADO <> 2 AND CODIGOEMPRESA "
                        "IN (SELECT CODIGOEMPRESA FROM CFGEMPRESACTB WHERE CODIGOPADRAO = :pPadrao)",
                        descricao_.tabelaEspecifica, descricao_.campoCodigo),
            {codigo, padrao});
    } catch (const std::exception& e) {
        throw fw::ENError(TextoRegistroPE(descricao_.msgFalhaExcluir) + "\r\n" + e.what());
    }
}

// ---- Company level ----

TVornDMRegistroEspecifico::TVornDMRegistroEspecifico(fw::Sessao& s, const fw::DeclaracaoTela& d)
    : TnDMClientDataSet(s, d), descricao_(ExigirDescricaoRegistroPE(d)) {}

// Read again only when the row's company changed.
void TVornDMRegistroEspecifico::CarregarPadrao() {
    auto& ds = CDS();
    Variant empresa;
    if (ds.Active()) empresa = ds.FieldByName(kEmpresaRegistroPE).Value();
    // With the dataset closed, or on a row that has no company yet, the company selected in the
    // session is used.
    if (empresa.IsNull()) empresa = GetSessao().Selecao().GetParam("CodigoEmpresa");
    const auto texto = empresa.IsNull() ? std::string() : empresa.AsString();
    // empresaLida_ starts without a value, which differs even from the empty text of a missing
    // company, so the first call goes on. Later calls for the same company return here, also when
    // it has no chart.
    if (empresaLida_ == texto) return;
    empresaLida_ = texto;
    codigoPadrao_ = 0;
    intervalo_ = {};
    if (empresa.IsNull()) return;
    // The inner join needs the chart's configuration as well: a company whose chart has no
    // CFGPLANOPADRAO row returns no record and counts as one without a standard chart.
    const auto rs =
        fw::ExecutarSQL(GetSessao().GetConexao(),
                        "SELECT CE.CODIGOPADRAO, CP.CONTAINICIAL, CP.CONTAFINAL FROM CFGEMPRESACTB CE JOIN "
                        "CFGPLANOPADRAO CP ON CE.CODIGOPADRAO = CP.CODIGOPADRAO WHERE CE.CODIGOEMPRESA = "
                        ":pEmpresa",
                        {empresa});
    if (rs->RecordCount() == 0) return;
    codigoPadrao_ = rs->Valor(0, 0).IsNull() ? 0 : rs->Valor(0, 0).AsInt64();
    intervalo_ = {.minimo = rs->Valor(0, 1).IsNull() ? 0 : rs->Valor(0, 1).AsInt64(),
                  .maximo = rs->Valor(0, 2).IsNull() ? 0 : rs->Valor(0, 2).AsInt64()};
}

std::int64_t TVornDMRegistroEspecifico::CodigoPadrao() {
    CarregarPadrao();
    return codigoPadrao_;
}

IntervaloPadrao TVornDMRegistroEspecifico::Intervalo() {
    CarregarPadrao();
    return intervalo_;
}

bool TVornDMRegistroEspecifico::RegistroPadraoExistente() {
    // This call also refreshes codigoPadrao_ for the current row, so the member can be read
    // directly below.
    if (!UsaPlanoPadrao()) return false;
    const auto campo = std::string(descricao_.campoCodigo);
    return GetSessao().SQL().PegarTemRegistro(
        descricao_.tabelaPadrao, campo, fmt::format("CODIGOPADRAO = :pPadrao AND {} = :pCodigo", campo),
        {Variant(static_cast<long long>(codigoPadrao_)), CDS().FieldByName(campo).Value()});
}

void TVornDMRegistroEspecifico::DepoisConfigurar() {
    TnDMClientDataSet::DepoisConfigurar();
    auto& ds = CDS();
    fw::DepoisDoEvento(ds, fw::Evento::AfterInsert, [this] { ProporCodigo(); });
    fw::DepoisDoEvento(ds, fw::Evento::BeforeDelete, [this] { AntesDeExcluir(); });
}

// A company's own rows take the codes above the standard interval: the next free one there.
void TVornDMRegistroEspecifico::ProporCodigo() {
    auto& ds = CDS();
    const auto campo = std::string(descricao_.campoCodigo);
    if (descricao_.origemPropriaNaInsercao || !UsaPlanoPadrao())
        fw::GravarAutomatico(ds.FieldByName(kOrigemRegistroPE), Variant(kProprioRegistroPE));
    const auto empresa = ds.FieldByName(kEmpresaRegistroPE).Value();
    if (empresa.IsNull()) return;
    const auto intervalo = Intervalo();
    // Codes up to the interval's maximum are left to the chart. Without a chart the floor is 0 and
    // the first code proposed is 1.
    const std::int64_t piso = UsaPlanoPadrao() ? intervalo.maximo : 0;
    if (piso >= descricao_.maximoEspecifico) {
        // No code is left above the interval: the row cannot be saved here.
        if (descricao_.msgIntervaloGrande.empty()) return;
        fw::nMessageDlg(TextoRegistroPE(descricao_.msgIntervaloGrande), fw::TipoDialogo::Informacao, {"OK"},
                        std::string(descricao_.tabelaEspecifica) + ".IntervaloPadraoGrande");
        return;
    }
    // Codes inside the interval do not count. With a floor of 500 and own codes 501 and 507 the
    // proposal is 508, leaving the gap unused; with no own codes it is 501.
    const auto maior =
        GetSessao().SQL().PegarValorCampo(descricao_.tabelaEspecifica, fmt::format("MAX({})", campo),
                                          fmt::format("CODIGOEMPRESA = :pEmpresa AND {} > :pPiso", campo),
                                          {empresa, Variant(static_cast<long long>(piso))});
    const auto proximo = (maior.IsNull() ? piso : maior.AsInt64()) + 1;
    if (proximo <= descricao_.maximoEspecifico)
        fw::GravarAutomatico(ds.FieldByName(campo), Variant(static_cast<long long>(proximo)));
}

void TVornDMRegistroEspecifico::ValidarDado() {
    auto& ds = CDS();
    auto& origem = ds.FieldByName(kOrigemRegistroPE);
    // This has to come before the origin is corrected below: there a 1 would become 2 without a
    // word, and the refusal would never be raised.
    if (!UsaPlanoPadrao() && origem.AsInteger() == kCopiaPadraoRegistroPE)
        throw fw::EnField(kOrigemRegistroPE, TextoRegistroPE(descricao_.msgNaoUsaPadrao));
    TnDMClientDataSet::ValidarDado();
    const bool inserindo = ds.State() == fw::EstadoDataSet::Insert;
    // In a company without a chart an edited row keeps a null or 0 origin, so a deactivated row
    // stays deactivated; other origins become 2.
    if ((inserindo && descricao_.origemPropriaNaInsercao) ||
        (!origem.IsNull() && origem.AsInteger() != kDesativadoRegistroPE && !UsaPlanoPadrao()))
        fw::GravarAutomatico(origem, Variant(kProprioRegistroPE));
    if (!UsaPlanoPadrao()) return;
    const auto campo = std::string(descricao_.campoCodigo);
    const bool noIntervalo = Intervalo().Contem(ds.FieldByName(campo).AsInt64());
    if (inserindo && noIntervalo) throw fw::EnField(campo, TextoRegistroPE(descricao_.msgNovoNoIntervalo));
    // Edited rows of origin 0 or 2 end here and are not held to the interval. A copy must lie
    // inside it and exist in the chart.
    if (origem.AsInteger() != kCopiaPadraoRegistroPE) return;
    if (!noIntervalo) throw fw::EnField(campo, TextoRegistroPE(descricao_.msgPadraoForaIntervalo));
    if (!RegistroPadraoExistente())
        throw fw::EnField(kOrigemRegistroPE, TextoRegistroPE(descricao_.msgPadraoInexistente));
}

// A copy of a standard row is deactivated, not deleted.
void TVornDMRegistroEspecifico::AntesDeExcluir() {
    auto& ds = CDS();
    const auto campo = std::string(descricao_.campoCodigo);
    // The row's origin is not tested: a code inside the interval that the chart holds is enough.
    // The interval test comes first and spares the query for codes above it.
    if (!UsaPlanoPadrao() || !Intervalo().Contem(ds.FieldByName(campo).AsInt64()) ||
        !RegistroPadraoExistente())
        return;
    ds.Edit();
    ds.FieldByName(kOrigemRegistroPE).SetValue(Variant(kDesativadoRegistroPE));
    ds.Post();
    // The exception is what stops the delete. It is raised after Post, so origin 0 is already
    // posted when the message appears.
    throw fw::ENError(TextoRegistroPE(descricao_.msgDesativado));
}

void TVornDMRegistroEspecifico::SincroDeletar(const fw::Alteracao& alteracao) {
    TnDMClientDataSet::SincroDeletar(alteracao);
    auto& provider = Provider();
    const auto empresa = provider.PegarValorDelta(alteracao, kEmpresaRegistroPE, true);
    const auto codigo = provider.PegarValorDelta(alteracao, descricao_.campoCodigo, true);
    if (empresa.IsNull() || codigo.IsNull()) return;
    // Company and code together pick the lines, so another company's lines under the same code
    // stay.
    ExcluirLinhasRegistro(GetSessao().GetConexao(), descricao_.tabelaSeqEspecifica, kEmpresaRegistroPE,
                          empresa, descricao_.campoCodigo, codigo);
}

// ---- Lines ----

void TVornDMRegistroSeq::DepoisConfigurar() {
    TnDMClientDataSet::DepoisConfigurar();
    // The actions discard the result of the moves; MoverAcima and MoverAbaixo return it to code
    // that calls them directly.
    auto& acima =
        Acoes().AddAction("nActMoverRegAcima", "Mover Acima", [this](fw::TnAction&) { MoverAcima(); });
    acima.SetHint("Mover registro selecionado para cima");
    acima.SetAtalho("Ctrl+Up");
    auto& abaixo =
        Acoes().AddAction("nActMoverRegAbaixo", "Mover Abaixo", [this](fw::TnAction&) { MoverAbaixo(); });
    abaixo.SetHint("Mover registro selecionado para baixo");
    abaixo.SetAtalho("Ctrl+Down");
}

bool TVornDMRegistroSeq::MoverAcima() {
    return fw::MoverRegistro("acima", *this);
}

bool TVornDMRegistroSeq::MoverAbaixo() {
    return fw::MoverRegistro("abaixo", *this);
}

} // namespace vorn
