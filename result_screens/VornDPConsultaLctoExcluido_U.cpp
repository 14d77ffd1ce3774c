#include "result_screens/VornDPConsultaLctoExcluido_U.h"

#include "framework/accounting/FiltrosConta.h"
#include "framework/accounting/HistoricoTexto.h"
#include "framework/base/Texto.h"
#include "framework/data/TnClientDataSet.h"
#include "framework/db/Conexao.h"
#include "framework/db/ErroBanco.h"
#include "framework/db/ErroParaUsuario.h"
#include "framework/db/Filtros.h"
#include "framework/db/ListaParametros.h"
#include "framework/db/LiteraisSQL.h"
#include "framework/db/RowSet.h"
#include "framework/messages/Excecoes.h"
#include "framework/session/Dialogo.h"
#include "framework/session/Sessao.h"
#include "framework/session/TnDMDireitoUsuario.h"
#include "framework/siblings/TnApelidoEstab.h"

#include <fmt/format.h>

#include <charconv>
#include <map>
#include <set>
#include <unordered_set>

namespace vorn {
namespace {

using fw::Decimal;
using fw::TipoCampo;
using fw::TipoItemParam;
using fw::Variant;

constexpr const char* kClasseLctoExcluido = "TVornDPConsultaLctoExcluido";
constexpr const char* kMestreLctoExcluido = "nClientDataSetMem";
constexpr const char* kDetalheLctoExcluido = "nClientDataSetMemDet";
constexpr const char* kDireitoLctoExcluido = "DireitoControlaLancamentoExcluido";
constexpr const char* kSemDireitoLctoExcluido =
    "Este usuário não possui direito ao controle de lançamentos excluídos! Verifique com o Administrador do "
    "Sistema...";
// Ids removed per statement of "Excluir Todos".
constexpr std::size_t kLoteExclusaoLctoExcluido = 500;

fw::ItemParam InclusaoLctoExcluido(std::string alias, std::string dicionario, int posicao) {
    return {.alias = std::move(alias),
            .tipo = TipoItemParam::Inclusao,
            .dicionario = std::move(dicionario),
            .posicao = posicao};
}

fw::ItemParam NumeroLctoExcluido(std::string alias, std::string caption, TipoItemParam tipo, int posicao) {
    return {.alias = std::move(alias), .caption = std::move(caption), .tipo = tipo, .posicao = posicao};
}

fw::CampoResultado TextoLctoExcluido(std::string nome, int tamanho, std::string caption) {
    return {.nome = std::move(nome),
            .tipo = TipoCampo::String,
            .tamanho = tamanho,
            .caption = std::move(caption)};
}

const fw::DeclaracaoProcesso kDeclLctoExcluido{
    .caption = "Consulta dos Lançamentos Contábeis Excluídos",
    .itens = {InclusaoLctoExcluido("pCodigoEmpresa", "CODIGOEMPRESA", 0),
              {.alias = "pDataInicial",
               .caption = "Data Inicial",
               .tipo = TipoItemParam::Data,
               .dicionario = "DICDATA",
               .posicao = 1},
              {.alias = "pDataFinal",
               .caption = "Data Final",
               .tipo = TipoItemParam::Data,
               .dicionario = "DICDATA",
               .posicao = 2},
              InclusaoLctoExcluido("pContaCtb", "CONTACTB", 3),
              InclusaoLctoExcluido("pCodigoEstab", "CODIGOESTAB", 4),
              NumeroLctoExcluido("pValorMin", "Valor Mínimo", TipoItemParam::Valor, 5),
              NumeroLctoExcluido("pValorMax", "Valor Máximo", TipoItemParam::Valor, 6),
              NumeroLctoExcluido("pChaveInicial", "Sequência Inicial", TipoItemParam::Inteiro, 7),
              NumeroLctoExcluido("pChaveFinal", "Sequência Final", TipoItemParam::Inteiro, 8),
              NumeroLctoExcluido("pTransCtbInicial", "Transação Inicial", TipoItemParam::Numero, 9),
              NumeroLctoExcluido("pTransCtbFinal", "Transação Final", TipoItemParam::Numero, 10),
              {.alias = "pNumDocumento",
               .caption = "Número Documento",
               .tipo = TipoItemParam::Texto,
               .posicao = 11},
              {.alias = "pTipoLancamento",
               .caption = "Tipo Lançamento",
               .tipo = TipoItemParam::CheckList,
               .listaValores = "Normal=LN;Societário=LS;Fiscal=LF",
               .posicao = 12},
              InclusaoLctoExcluido("pCodigoHistCtb", "CODIGOHISTCTB", 13),
              {.alias = "pComplementoHist",
               .caption = "Complemento Histórico",
               .tipo = TipoItemParam::Texto,
               .posicao = 14},
              InclusaoLctoExcluido("pCodigoOrigLctoCtb", "CODIGOORIGLCTOCTB", 15),
              InclusaoLctoExcluido("pCodigoLoteCtb", "CODIGOLOTECTB", 16),
              InclusaoLctoExcluido("pCodigoUsuario", "CODIGOUSUARIO", 17),
              InclusaoLctoExcluido("pCodigoLctoPadrao", "CODIGOLCTOPROG", 18)},
    .resultados =
        {{.nome = kMestreLctoExcluido,
          .campos = {{.nome = "SELECIONADO", .caption = "Selecionado", .dicionario = "DICSELECIONADO"},
                     {.nome = "IDLCTOCTBEXCL", .tipo = TipoCampo::Largeint, .caption = "Chave"},
                     TextoLctoExcluido("DETLCTOGER", 20, "Gerencial"),
                     {.nome = "DATALCTOCTB", .tipo = TipoCampo::Date, .caption = "Data"},
                     fw::CampoContaResultado("CONTACTBDEB", "Débito"),
                     fw::CampoContaResultado("CONTACTBCRED", "Crédito"),
                     fw::CampoValorResultado("VALORLCTOCTB", "Valor"),
                     {.nome = "VALORCOTACAO",
                      .tipo = TipoCampo::FMTBcd,
                      .tamanho = 18,
                      .escala = 6,
                      .caption = "Cotação"},
                     fw::CampoValorResultado("VALORMOEDA", "Valor Moeda Funcional"),
                     TextoLctoExcluido("HISTORICO", 300, "Histórico"),
                     {.nome = "CHAVELCTOCTB", .tipo = TipoCampo::Largeint, .caption = "Sequência"},
                     {.nome = "TRANSCTB", .tipo = TipoCampo::Largeint, .caption = "Transação"},
                     TextoLctoExcluido("APELIDOESTAB", 20, "Filial"),
                     TextoLctoExcluido("NOMEUSUARIO", 30, "Usuário"),
                     TextoLctoExcluido("CODIGOORIGLCTOCTB", 20, "Origem"),
                     TextoLctoExcluido("TIPOLANCAMENTO", 20, "Tipo Lançamento"),
                     {.nome = "DATAEXCLUSAO", .tipo = TipoCampo::Date, .caption = "Data da Exclusão"},
                     TextoLctoExcluido("USUARIOEXCLUSAO", 30, "Usuário da Exclusão")},
          // A browser ticks "Selecionado" on the rows and runs the actions over them.
          .edicao = fw::EdicaoResultado{}},
         {.nome = kDetalheLctoExcluido,
          .campos = {{.nome = "IDLCTOCTBEXCL", .tipo = TipoCampo::Largeint, .caption = "Chave"},
                     TextoLctoExcluido("NATURLCTOCTB", 10, "Natureza"),
                     {.nome = "CODIGOCENTROCUSTO", .tipo = TipoCampo::Largeint, .caption = "Centro de Custo"},
                     TextoLctoExcluido("DESCRCENTROCUSTO", 100, "Descrição"),
                     fw::CampoValorResultado("VALORLCTOGER", "Valor"),
                     fw::CampoValorResultado("VALORMOEDA", "Valor Moeda Funcional"),
                     TextoLctoExcluido("ORIGEMDADO", 20, "Origem Dado")}}},
    .verificaSelecao = "CodigoEmpresa",
    .menus = {{.categoria = "30 Consultas", .caption = "Lançamentos Contábeis Excluídos", .ordem = 60}},
};

// The archive's columns, the same for the consultation and "Excluir Todos".
constexpr const char* kSelectLctoExcluido =
    "select L.IDLCTOCTBEXCL, L.CHAVELCTOCTB, L.CODIGOESTAB, L.DATALCTOCTB, L.CODIGOORIGLCTOCTB, "
    "L.CONTACTBDEB, "
    "L.CONTACTBCRED, H.DESCRHISTCTB, L.COMPLHIST, L.VALORLCTOCTB, L.COTACAOMOEDA, L.VALORLCTOMOEDA, "
    "L.TRANSCTB, L.TIPOLANCAMENTO, U.NOMEUSUARIO, L.DATAEXCLUSAO, UE.NOMEUSUARIO from LCTOCTBEXCLUIDO L "
    "left join HISTORICOCTB H on L.CODIGOHISTCTB = H.CODIGOHISTCTB left join USUARIO U on L.CODIGOUSUARIO = "
    "U.CODIGOUSUARIO left join USUARIO UE on L.USUARIOEXCLUSAO = UE.CODIGOUSUARIO where L.CODIGOEMPRESA = "
    ":pEmpresa";

std::int64_t InteiroLctoExcluido(const std::string& texto) {
    std::int64_t valor = 0;
    const auto t = fw::Trim(texto);
    const auto [p, ec] = std::from_chars(t.data(), t.data() + t.size(), valor);
    return ec == std::errc{} && p == t.data() + t.size() ? valor : 0;
}

std::string TipoLancamentoLctoExcluido(const Variant& v) {
    const auto codigo = v.IsNull() ? std::string() : v.AsString();
    if (codigo == "LN") return "Normal";
    if (codigo == "LS") return "Societário";
    return "Fiscal";
}

std::string OrigemDadoLctoExcluido(const Variant& v) {
    switch (v.IsNull() ? 0 : v.AsInt64()) {
    case 1:
        return "Automático";
    case 2:
        return "Digitado";
    case 3:
        return "Importado";
    default:
        return {};
    }
}

} // namespace

// The filters' condition (every value bound) and the statements it selects with, one per account slice.
struct TVornDPConsultaLctoExcluido::Filtro {
    std::vector<std::string> sqls;
    std::vector<Variant> valores;
};

TVornDPConsultaLctoExcluido::TVornDPConsultaLctoExcluido(fw::Sessao& s)
    : TnDMPowerParam(s, kDeclLctoExcluido), servico_(s) {
    auto& mestre = Resultado(kMestreLctoExcluido);
    Proteger(true);
    mestre.FieldByName("IDLCTOCTBEXCL").SetVisible(false);
    Resultado(kDetalheLctoExcluido).FieldByName("IDLCTOCTBEXCL").SetVisible(false);
    Resultado(kDetalheLctoExcluido).FieldByName("VALORMOEDA").SetVisible(false);
    // The web client's delete-all: the parameters as JSON text (or an object) of name/value pairs.
    RegistrarMetodo("ExcluirTodosCloud", [this](const nlohmann::json& argumento) {
        return ExcluirTodosCloud(argumento.is_string() ? argumento.get<std::string>() : argumento.dump());
    });
}

// The user ticks rows only; the rows themselves are written by the run alone.
void TVornDPConsultaLctoExcluido::Proteger(bool protegido) {
    for (auto& campo : Resultado(kMestreLctoExcluido).Fields())
        campo.SetReadOnly(protegido && campo.Nome() != "SELECIONADO");
}

std::string TVornDPConsultaLctoExcluido::PegarVerificaSelecao() const {
    return "CodigoEmpresa";
}

void TVornDPConsultaLctoExcluido::ExigirDireito() const {
    if (GetSessao().Direitos().PegarDireito(kDireitoLctoExcluido) != fw::TnDMDireitoUsuario::DireitoConcedido)
        throw fw::ENError(kSemDireitoLctoExcluido);
}

int TVornDPConsultaLctoExcluido::Empresa() {
    return static_cast<int>(InteiroLctoExcluido(Param("pCodigoEmpresa").GetAsString()));
}

void TVornDPConsultaLctoExcluido::ValidarDado() {
    TnDMPowerParam::ValidarDado();
    // Refused before anything is read.
    ExigirDireito();
    const int empresa = Empresa();
    GetSessao().ExigirEmpresa(empresa);
    servico_.SetCodigoEmpresa(empresa);
    utilizaGerencial_ = servico_.UsaCentroCusto();
}

void TVornDPConsultaLctoExcluido::DepoisConfigurar() {
    TnDMPowerParam::DepoisConfigurar();
    auto& restaurar = AddAction("nActRestaurarLctoExcl", "Restaurar Selecionados",
                                [this](fw::TnAction&) { RestaurarSelecionados(); });
    restaurar.SetImageIndex(112);
    auto& excluir = AddAction("nActExcluirLctoExcl", "Excluir Selecionados",
                              [this](fw::TnAction&) { ExcluirSelecionados(); });
    excluir.SetImageIndex(6);
    auto& todos =
        AddAction("nActExcluirTodosLctoExcl", "Excluir Todos", [this](fw::TnAction&) { ExcluirTodos(); });
    todos.SetImageIndex(6);
    for (const char* acao : {"nActRestaurarLctoExcl", "nActExcluirLctoExcl", "nActExcluirTodosLctoExcl"})
        PublicarAcaoResultado(acao);
}

TVornDPConsultaLctoExcluido::Filtro TVornDPConsultaLctoExcluido::MontarFiltro() {
    auto& con = GetSessao().GetConexao();
    const int empresa = Empresa();
    Filtro f{.valores = {Variant(empresa)}};
    std::string cond;
    const auto texto = [this](const char* alias) { return fw::Trim(Param(alias).GetAsString()); };
    const auto intervalo = [&](const char* alias, const char* coluna, fw::TipoFiltro tipo) {
        cond += fw::FiltroIntervaloVinculado(coluna, texto(alias), f.valores, tipo);
    };
    const auto comparar = [&](const char* coluna, const char* operador, Variant valor) {
        cond += fmt::format(" and {} {} :pV{}", coluna, operador, f.valores.size());
        f.valores.push_back(std::move(valor));
    };
    const auto decimal = [&](const char* alias) {
        return texto(alias).empty() ? Decimal() : Param(alias).GetAsDecimal();
    };
    intervalo("pCodigoEstab", "L.CODIGOESTAB", fw::TipoFiltro::Numerico);
    if (const auto v = decimal("pValorMin"); !v.IsZero()) comparar("L.VALORLCTOCTB", ">=", Variant(v));
    if (const auto v = decimal("pValorMax"); !v.IsZero()) comparar("L.VALORLCTOCTB", "<=", Variant(v));
    if (const auto v = texto("pNumDocumento"); !v.empty())
        comparar("UPPER(L.NUMERODCTO)", "=", Variant(fw::MaiusculaBR(v)));
    intervalo("pCodigoUsuario", "L.CODIGOUSUARIO", fw::TipoFiltro::Numerico);
    if (const auto d = Param("pDataInicial").TentarData()) comparar("L.DATALCTOCTB", ">=", Variant(*d));
    if (const auto d = Param("pDataFinal").TentarData()) comparar("L.DATALCTOCTB", "<=", Variant(*d));
    intervalo("pCodigoHistCtb", "L.CODIGOHISTCTB", fw::TipoFiltro::Numerico);
    intervalo("pCodigoOrigLctoCtb", "L.CODIGOORIGLCTOCTB", fw::TipoFiltro::Texto);
    intervalo("pCodigoLoteCtb", "L.CODIGOLOTECTB", fw::TipoFiltro::Numerico);
    if (const auto v = InteiroLctoExcluido(texto("pChaveInicial")); v != 0)
        comparar("L.CHAVELCTOCTB", ">=", v);
    if (const auto v = InteiroLctoExcluido(texto("pChaveFinal")); v != 0) comparar("L.CHAVELCTOCTB", "<=", v);
    if (const auto v = decimal("pTransCtbInicial"); !v.IsZero()) comparar("L.TRANSCTB", ">=", Variant(v));
    if (const auto v = decimal("pTransCtbFinal"); !v.IsZero()) comparar("L.TRANSCTB", "<=", Variant(v));
    // The user's text is taken literally: "50%" finds "50%", not "500".
    if (const auto v = texto("pComplementoHist"); !v.empty()) {
        cond += fmt::format(" and UPPER(L.COMPLHIST) LIKE :pV{} ESCAPE '\\'", f.valores.size());
        f.valores.emplace_back("%" + fw::EscaparLike(fw::MaiusculaBR(v)) + "%");
    }
    intervalo("pCodigoLctoPadrao", "L.CODIGOLCTOPROG", fw::TipoFiltro::Numerico);
    std::set<std::string> tipos;
    for (const auto& t : fw::StrToStrArray(texto("pTipoLancamento"), ";"))
        if (const auto c = fw::Trim(t); c == "LN" || c == "LS" || c == "LF") tipos.insert(c);
    if (!tipos.empty()) cond += " and " + fw::CondicaoNaLista("L.TIPOLANCAMENTO", "pV", tipos, f.valores);
    std::vector<std::int64_t> contas;
    if (const auto selecao = texto("pContaCtb"); !selecao.empty()) {
        contas = fw::MontarListaContasParaFiltro(con, empresa, selecao);
        if (contas.empty()) throw fw::EnParam("pContaCtb", "Nenhuma conta contábil foi encontrada!");
    }
    f.sqls = fw::MontarListaSqlContasParaFiltro(contas, std::string(kSelectLctoExcluido) + cond);
    return f;
}

void TVornDPConsultaLctoExcluido::ExecutarProcesso() {
    TnDMPowerParam::ExecutarProcesso();
    const auto filtro = MontarFiltro();
    auto& mestre = Resultado(kMestreLctoExcluido);
    auto& detalhe = Resultado(kDetalheLctoExcluido);
    mestre.SetFiltered(false);
    mestre.EmptyDataSet();
    detalhe.EmptyDataSet();
    mestre.FieldByName("DETLCTOGER").SetVisible(utilizaGerencial_);
    auto& con = GetSessao().GetConexao();
    const auto moeda = con.ExecuteQuery("select 1 from OPCAOMOEDAFUNCIONAL where CODIGOEMPRESA = :pEmpresa",
                                        {Variant(Empresa())});
    const bool usaMoeda = moeda->RecordCount() != 0;
    mestre.FieldByName("VALORCOTACAO").SetVisible(usaMoeda);
    mestre.FieldByName("VALORMOEDA").SetVisible(usaMoeda);
    Proteger(false);
    struct ProtegerAoFim {
        TVornDPConsultaLctoExcluido& dm;
        ~ProtegerAoFim() { dm.Proteger(true); }
    } protegerAoFim{*this};
    Progresso().Iniciar(static_cast<std::int64_t>(filtro.sqls.size()),
                        "Buscando Lançamentos Contábeis Excluídos...");
    for (const auto& sql : filtro.sqls) {
        VerificarCancelamento();
        Carregar(sql + " order by L.IDLCTOCTBEXCL", filtro.valores);
        Progresso().Avancar();
    }
    mestre.First();
    if (mestre.IsEmpty())
        Msg(fw::TipoMensagem::Informacao2, "Nenhum lançamento contábil excluído foi encontrado.");
}

void TVornDPConsultaLctoExcluido::Carregar(const std::string& sql, const std::vector<Variant>& valores) {
    auto& con = GetSessao().GetConexao();
    const auto rs = con.ExecuteQuery(sql, valores);
    auto& mestre = Resultado(kMestreLctoExcluido);
    fw::TnApelidoEstab apelidos(con);
    const int empresa = Empresa();
    std::vector<Variant> ids;
    const auto texto = [&](std::size_t i, std::size_t c) {
        return rs->Valor(i, c).IsNull() ? std::string() : rs->Valor(i, c).AsString();
    };
    std::size_t primeiro = mestre.RecordCount();
    for (std::size_t i = 0; i < rs->RecordCount(); ++i) {
        VerificarCancelamento();
        mestre.Append();
        mestre.FieldByName("SELECIONADO").SetValue(Variant(0));
        mestre.FieldByName("IDLCTOCTBEXCL").SetValue(rs->Valor(i, 0));
        mestre.FieldByName("CHAVELCTOCTB").SetValue(rs->Valor(i, 1));
        if (!rs->Valor(i, 2).IsNull())
            mestre.FieldByName("APELIDOESTAB")
                .SetValue(Variant(apelidos.Apelido(empresa, static_cast<int>(rs->Valor(i, 2).AsInt64()))));
        mestre.FieldByName("DATALCTOCTB").SetValue(rs->Valor(i, 3));
        mestre.FieldByName("CODIGOORIGLCTOCTB").SetValue(rs->Valor(i, 4));
        mestre.FieldByName("CONTACTBDEB").SetValue(rs->Valor(i, 5));
        mestre.FieldByName("CONTACTBCRED").SetValue(rs->Valor(i, 6));
        mestre.FieldByName("HISTORICO").SetValue(Variant(fw::MontarHist(texto(i, 7), texto(i, 8))));
        mestre.FieldByName("VALORLCTOCTB").SetValue(rs->Valor(i, 9));
        mestre.FieldByName("VALORCOTACAO").SetValue(rs->Valor(i, 10));
        mestre.FieldByName("VALORMOEDA").SetValue(rs->Valor(i, 11));
        if (!rs->Valor(i, 12).IsNull() && !rs->Valor(i, 12).AsDecimal().IsZero())
            mestre.FieldByName("TRANSCTB").SetValue(rs->Valor(i, 12));
        mestre.FieldByName("TIPOLANCAMENTO").SetValue(Variant(TipoLancamentoLctoExcluido(rs->Valor(i, 13))));
        mestre.FieldByName("NOMEUSUARIO")
            .SetValue(Variant(rs->Valor(i, 14).IsNull() ? std::string("Desconhecido") : texto(i, 14)));
        if (!rs->Valor(i, 15).IsNull())
            mestre.FieldByName("DATAEXCLUSAO").SetValue(Variant(rs->Valor(i, 15).AsDataHora().GetData()));
        if (!rs->Valor(i, 16).IsNull())
            mestre.FieldByName("USUARIOEXCLUSAO").SetValue(Variant(fw::MaiusculaBR(texto(i, 16))));
        mestre.FieldByName("DETLCTOGER").SetValue(Variant("Não"));
        mestre.Post();
        ids.push_back(rs->Valor(i, 0));
    }
    if (!utilizaGerencial_ || ids.empty()) return;
    // The cost-centre lines of the entries just read, one bound statement per block of ids.
    auto& detalhe = Resultado(kDetalheLctoExcluido);
    std::set<std::int64_t> comLinhas;
    for (std::size_t inicio = 0; inicio < ids.size(); inicio += kLoteExclusaoLctoExcluido) {
        const auto fim = std::min(ids.size(), inicio + kLoteExclusaoLctoExcluido);
        std::vector<Variant> valoresIds(ids.begin() + static_cast<std::ptrdiff_t>(inicio),
                                        ids.begin() + static_cast<std::ptrdiff_t>(fim));
        const auto lista = MarcadoresIdsLctoCtbExcl(valoresIds.size());
        const auto linhas = con.ExecuteQuery(
            "select LG.IDLCTOCTBEXCL, LG.NATURLCTOCTB, LG.CODIGOCENTROCUSTO, C.DESCRCENTROCUSTO, "
            "LG.VALORLCTOGER, "
            "LG.VALORLCTOGERMOEDA, LG.ORIGEMDADO from LCTOGEREXCLUIDO LG left join CENTROCUSTO C on "
            "LG.CODIGOEMPRESA = C.CODIGOEMPRESA and LG.CODIGOCENTROCUSTO = C.CODIGOCENTROCUSTO where "
            "LG.IDLCTOCTBEXCL in (" +
                lista + ") order by LG.IDLCTOCTBEXCL, LG.NATURLCTOCTB desc, LG.CODIGOCENTROCUSTO",
            valoresIds);
        for (std::size_t i = 0; i < linhas->RecordCount(); ++i) {
            comLinhas.insert(linhas->Valor(i, 0).AsInt64());
            detalhe.Append();
            detalhe.FieldByName("IDLCTOCTBEXCL").SetValue(linhas->Valor(i, 0));
            detalhe.FieldByName("NATURLCTOCTB")
                .SetValue(Variant(linhas->Valor(i, 1).AsInt64() == 1 ? "Débito" : "Crédito"));
            detalhe.FieldByName("CODIGOCENTROCUSTO").SetValue(linhas->Valor(i, 2));
            detalhe.FieldByName("DESCRCENTROCUSTO").SetValue(linhas->Valor(i, 3));
            detalhe.FieldByName("VALORLCTOGER").SetValue(linhas->Valor(i, 4));
            detalhe.FieldByName("VALORMOEDA").SetValue(linhas->Valor(i, 5));
            detalhe.FieldByName("ORIGEMDADO").SetValue(Variant(OrigemDadoLctoExcluido(linhas->Valor(i, 6))));
            detalhe.Post();
        }
    }
    mestre.First();
    for (std::size_t n = 0; n < primeiro && !mestre.Eof(); ++n)
        mestre.Next();
    for (; !mestre.Eof(); mestre.Next())
        if (comLinhas.contains(mestre.FieldByName("IDLCTOCTBEXCL").AsInt64())) {
            mestre.Edit();
            mestre.FieldByName("DETLCTOGER").SetValue(Variant("Sim"));
            mestre.Post();
        }
}

std::vector<std::int64_t> TVornDPConsultaLctoExcluido::Selecionados() {
    auto& mestre = Resultado(kMestreLctoExcluido);
    if (mestre.State() != fw::EstadoDataSet::Browse) mestre.Post();
    std::vector<std::int64_t> ids;
    for (mestre.First(); !mestre.Eof(); mestre.Next())
        if (!mestre.FieldByName("SELECIONADO").IsNull() && mestre.FieldByName("SELECIONADO").AsInt64() == 1)
            ids.push_back(mestre.FieldByName("IDLCTOCTBEXCL").AsInt64());
    return ids;
}

// One pass over each grid: a search per entry made restoring thousands of entries quadratic.
void TVornDPConsultaLctoExcluido::RetirarDaGrade(const std::vector<std::int64_t>& ids) {
    const std::unordered_set<std::int64_t> retirar(ids.begin(), ids.end());
    for (const char* grade : {kMestreLctoExcluido, kDetalheLctoExcluido}) {
        auto& cds = Resultado(grade);
        cds.First();
        while (!cds.Eof()) {
            if (retirar.contains(cds.FieldByName("IDLCTOCTBEXCL").AsInt64()))
                cds.Delete();
            else
                cds.Next();
        }
    }
}

void TVornDPConsultaLctoExcluido::Erro(const std::string& texto) {
    MsgTree(fw::TipoMensagem::Erro, texto);
}

void TVornDPConsultaLctoExcluido::RestaurarSelecionados() {
    ExigirDireito();
    servico_.SetCodigoEmpresa(Empresa());
    GetSessao().ExigirEmpresa(servico_.GetCodigoEmpresa());
    const auto ids = Selecionados();
    auto& mestre = Resultado(kMestreLctoExcluido);
    std::map<std::int64_t, std::int64_t> chaves;
    for (mestre.First(); !mestre.Eof(); mestre.Next())
        chaves[mestre.FieldByName("IDLCTOCTBEXCL").AsInt64()] = mestre.FieldByName("CHAVELCTOCTB").AsInt64();
    Progresso().Iniciar(static_cast<std::int64_t>(ids.size()),
                        "Restaurando Lançamentos Contábeis, aguarde...");
    std::vector<std::int64_t> feitos;
    // Every line the log holds comes back with its entry (cost centres also of a company that no longer uses
    // them, activities too): lines left in a removed log entry would be lost.
    const TnEventosRestauracaoLctoCtbExcl eventos{
        .cancelado = [this] { return Progresso().Cancelado(); },
        .avancar = [this] { Progresso().Avancar(); },
        .recusado =
            [&](std::int64_t id, const fw::ENError& e) {
                Erro(fmt::format("Problema ao restaurar o lançamento \"{}\". Mensagem original: {}",
                                 chaves[id], fw::TextoErroParaUsuario(e)));
            }};
    // The run is its own transaction, not a savepoint of one opened here: a savepoint held over it would make
    // SQLite journal every page the run changes.
    try {
        feitos = servico_.RestaurarLctoCtbExclLote(ids, eventos);
    } catch (const std::exception& e) {
        Erro(fmt::format("Problema ao restaurar os lançamentos! Mensagem original: {}",
                         fw::TextoErroParaUsuario(e)));
        return;
    }
    RetirarDaGrade(feitos);
    mestre.First();
    if (!feitos.empty())
        Msg(fw::TipoMensagem::Sucesso,
            fmt::format("{} lançamento(s) contábil(eis) restaurado(s).", feitos.size()));
}

void TVornDPConsultaLctoExcluido::ExcluirSelecionados() {
    ExigirDireito();
    servico_.SetCodigoEmpresa(Empresa());
    GetSessao().ExigirEmpresa(servico_.GetCodigoEmpresa());
    const auto ids = Selecionados();
    auto& mestre = Resultado(kMestreLctoExcluido);
    std::map<std::int64_t, std::int64_t> chaves;
    for (mestre.First(); !mestre.Eof(); mestre.Next())
        chaves[mestre.FieldByName("IDLCTOCTBEXCL").AsInt64()] = mestre.FieldByName("CHAVELCTOCTB").AsInt64();
    auto& con = GetSessao().GetConexao();
    Progresso().Iniciar(static_cast<std::int64_t>(ids.size()), "Deletando Lançamentos Contábeis, aguarde...");
    std::vector<std::int64_t> feitos;
    try {
        fw::Transacao transacao(con);
        for (const auto id : ids) {
            if (Progresso().Cancelado()) break;
            // Only this company's log entries: the ids of the grid are the last run's.
            const auto rs = con.ExecuteQuery(
                "select 1 from LCTOCTBEXCLUIDO where IDLCTOCTBEXCL = :pId and CODIGOEMPRESA = :pEmpresa",
                {Variant(id), Variant(servico_.GetCodigoEmpresa())});
            try {
                if (rs->RecordCount() == 0)
                    throw fw::ENError("O lançamento não está mais entre os excluídos");
                servico_.ExcluirLctoCtbExclIndividual(id);
                feitos.push_back(id);
            } catch (const std::exception& e) {
                Erro(fmt::format("Problema ao deletar o lançamento \"{}\". Mensagem original: {}", chaves[id],
                                 fw::TextoErroParaUsuario(e)));
            }
            Progresso().Avancar();
        }
        transacao.Confirmar();
    } catch (const std::exception& e) {
        Erro(fmt::format("Problema ao deletar os lançamentos! Mensagem original: {}",
                         fw::TextoErroParaUsuario(e)));
        return;
    }
    RetirarDaGrade(feitos);
    mestre.First();
}

// The log entries the filters select, read with the consultation's own statements and removed with their
// lines in blocks of ids, all in one transaction.
void TVornDPConsultaLctoExcluido::ExcluirTodos(bool confirmar) {
    ExigirDireito();
    const int empresa = Empresa();
    GetSessao().ExigirEmpresa(empresa);
    if (confirmar && !GetSessao().EhCloud() &&
        fw::nMessageDlg("Deseja realmente excluir todos os lançamentos contábeis de acordo com os filtros "
                        "informados nos parâmetros?",
                        fw::TipoDialogo::Confirmacao, {"Sim", "Não"}, "ExcluirTodosLctoExcluido") != 0)
        return;
    const auto filtro = MontarFiltro();
    auto& con = GetSessao().GetConexao();
    std::int64_t removidos = 0;
    {
        fw::Transacao transacao(con);
        for (const auto& sql : filtro.sqls) {
            const auto rs = con.ExecuteQuery(sql, filtro.valores);
            for (std::size_t inicio = 0; inicio < rs->RecordCount(); inicio += kLoteExclusaoLctoExcluido) {
                const auto fim = std::min<std::size_t>(rs->RecordCount(), inicio + kLoteExclusaoLctoExcluido);
                std::vector<std::int64_t> ids;
                for (std::size_t i = inicio; i < fim; ++i)
                    ids.push_back(rs->Valor(i, 0).AsInt64());
                servico_.ExcluirLctoCtbExclConjunto(ids);
                removidos += static_cast<std::int64_t>(ids.size());
            }
        }
        transacao.Confirmar();
    }
    Msg(fw::TipoMensagem::Sucesso,
        fmt::format("{} lançamento(s) contábil(eis) excluído(s) removido(s).", removidos));
    if (!Resultado(kMestreLctoExcluido).IsEmpty()) Executar();
}

nlohmann::json TVornDPConsultaLctoExcluido::ExcluirTodosCloud(const std::string& parametros) {
    try {
        const auto doc = nlohmann::json::parse(parametros);
        std::vector<std::pair<std::string, std::string>> valores;
        for (const auto& [nome, valor] : doc.items())
            valores.emplace_back(nome, valor.is_string() ? valor.get<std::string>() : valor.dump());
        AplicarTextos(valores);
        ExcluirTodos(false);
        return {{"JSucesso", "true"}};
    } catch (const std::exception& e) {
        return {{"JErro", fmt::format("Problema ao deletar os lançamentos! Mensagem original: {}",
                                      fw::TextoErroParaUsuario(e))}};
    }
}

static const fw::RegistrarClasse<TVornDPConsultaLctoExcluido> regDPConsultaLctoExcluido{
    kClasseLctoExcluido, "TnDMPowerParam", fw::AcoesDoProcesso(kDeclLctoExcluido, kClasseLctoExcluido)};

} // namespace vorn
