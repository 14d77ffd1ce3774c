#include "result_screens/VornDPListaLctoCtb_U.h"

#include "framework/accounting/HistoricoTexto.h"
#include "framework/base/Data.h"
#include "framework/base/Formato.h"
#include "framework/base/Texto.h"
#include "framework/data/TnClientDataSet.h"
#include "framework/db/Conexao.h"
#include "framework/db/RowSet.h"
#include "framework/dm/AberturasCliente.h"
#include "framework/dm/FormulariosAbertos.h"
#include "framework/dm/Instancias.h"
#include "framework/dm/TnDMClientDataSet.h"
#include "framework/messages/Excecoes.h"
#include "framework/session/Sessao.h"

#include <fmt/format.h>

#include <charconv>

namespace vorn {
namespace {

using fw::Decimal;
using fw::TipoCampo;
using fw::TipoItemParam;
using fw::Variant;

constexpr const char* kClasseDPListaLctoCtb = "TVornDPListaLctoCtb";
constexpr const char* kResultadoListaLctoCtb = "nClientDataSet";
constexpr const char* kFiltroUmLadoListaLctoCtb = "CONTACTBDEB is null or CONTACTBCRED is null";
constexpr const char* kTagAbrirListaLctoCtb = "ListaLctoCtb";

fw::ItemParam OcultoListaLctoCtb(std::string alias, int posicao) {
    return {.alias = std::move(alias), .tipo = TipoItemParam::Oculto, .salvar = false, .posicao = posicao};
}

const fw::DeclaracaoProcesso kDeclDPListaLctoCtb{
    .caption = "Lista de Lançamentos Contábeis",
    .itens = {OcultoListaLctoCtb("pCodigoEmpresa", 0), OcultoListaLctoCtb("pCodigoEstab", 1),
              OcultoListaLctoCtb("pDataSaldo", 2), OcultoListaLctoCtb("pCodigoUsuario", 3),
              OcultoListaLctoCtb("pCodigoLoteCtb", 4), OcultoListaLctoCtb("pLoginUsuario", 5),
              OcultoListaLctoCtb("pTransacao", 6)},
    .resultados =
        {{.nome = kResultadoListaLctoCtb,
          .campos =
              {{.nome = "CODIGOEMPRESA", .tipo = TipoCampo::Smallint, .caption = "Empresa"},
               {.nome = "CHAVELCTOCTB", .tipo = TipoCampo::Largeint, .caption = "Sequência"},
               {.nome = "DATALCTOCTB", .dicionario = "DICDATA"},
               {.nome = "CODIGOESTAB", .tipo = TipoCampo::Smallint, .caption = "Estab."},
               fw::CampoContaResultado("CONTACTBDEB", "Débito"),
               fw::CampoContaResultado("CONTACTBCRED", "Crédito"),
               fw::CampoValorResultado("VALORLCTOCTB", "Valor"),
               {.nome = "HISTORICO", .tipo = TipoCampo::String, .tamanho = 300, .caption = "Histórico"},
               {.nome = "COMPLHIST", .tipo = TipoCampo::String, .tamanho = 300, .caption = "Complemento"},
               {.nome = "DESCRHISTCTB",
                .tipo = TipoCampo::String,
                .tamanho = 70,
                .caption = "Histórico Padrão"},
               {.nome = "TRANSCTB", .tipo = TipoCampo::Largeint, .caption = "Transação"},
               {.nome = "CODIGOLOTECTB", .tipo = TipoCampo::Integer, .caption = "Lote"},
               {.nome = "NOMEUSUARIO", .tipo = TipoCampo::String, .tamanho = 30, .caption = "Usuário"}}}},
    .verificaSelecao = "CodigoEmpresa",
};

// A text that is no whole number counts as 0, which drops its condition.
std::int64_t NumeroListaLctoCtb(const std::string& texto) {
    std::int64_t valor = 0;
    const auto [p, ec] = std::from_chars(texto.data(), texto.data() + texto.size(), valor);
    return ec == std::errc{} && p == texto.data() + texto.size() ? valor : 0;
}

fw::ItemParam TotalListaLctoCtb(std::string alias, std::string caption, std::string hint) {
    return {.alias = std::move(alias),
            .caption = std::move(caption),
            .hint = std::move(hint),
            .tipo = TipoItemParam::Texto,
            .padrao = "0",
            .habilitado = false,
            .salvar = false};
}

} // namespace

TVornDPListaLctoCtb::TVornDPListaLctoCtb(fw::Sessao& s)
    : TnDMPowerParam(s, kDeclDPListaLctoCtb), total_("Lista de Lançamentos Contábeis") {
    total_.AddParam(TotalListaLctoCtb("pTotalLcto", "Lançamentos", "Número total de lançamentos"));
    total_.AddParam(TotalListaLctoCtb("pTotalDeb", "Total Débitos", "Valor total dos débitos"));
    total_.AddParam(TotalListaLctoCtb("pTotalCred", "Total Créditos", "Valor total dos créditos"));
    total_.AddParam(TotalListaLctoCtb("pDiferenca", "Diferença", "Valor da diferença restante"));
    Publicar("npqPowerParamTotal", total_);
    for (const char* campo : {"CODIGOEMPRESA", "COMPLHIST", "DESCRHISTCTB"})
        Resultado(kResultadoListaLctoCtb).FieldByName(campo).SetVisible(false);
    SetFiltroUmLado(true);
}

std::string TVornDPListaLctoCtb::PegarVerificaSelecao() const {
    return "CodigoEmpresa";
}

void TVornDPListaLctoCtb::SetFiltroUmLado(bool ligado) {
    filtroUmLado_ = ligado;
    auto& resultado = Resultado(kResultadoListaLctoCtb);
    resultado.SetFilter(ligado ? kFiltroUmLadoListaLctoCtb : "");
    resultado.SetFiltered(ligado);
}

void TVornDPListaLctoCtb::DepoisConfigurar() {
    TnDMPowerParam::DepoisConfigurar();
    auto& filtro = AddAction("actFiltrarLctos", "Filtrar Lcto",
                             [this](fw::TnAction&) { SetFiltroUmLado(!filtroUmLado_); });
    filtro.SetHint("Mostrar/Filtrar lançamentos de dupla partida");
    filtro.SetAtalho("Ctrl+L");
    auto& abrir =
        AddAction("nActAbrirLctCtb", "Editar Lançamento", [this](fw::TnAction&) { AbrirLancamento(); });
    abrir.SetHint("Editar Lançamento");
    abrir.SetAtalho("Ctrl+Enter");
    PublicarAcaoResultado("nActAbrirLctCtb");
    // The list is not run here: the screens that open it set its parameters first and run it themselves,
    // and the menu's instance stays empty until the user runs it.
}

std::string TVornDPListaLctoCtb::CondicaoUsuario(std::int64_t& usuario) {
    const auto login = fw::Trim(Param("pLoginUsuario").GetAsString());
    if (login.empty()) return {};
    const auto rs = GetSessao().GetConexao().ExecuteQuery(
        "select CODIGOUSUARIO from USUARIO where NOMEUSUARIO = :pLogin", {Variant(login)});
    // A login nobody has lists nothing rather than every user's entries.
    usuario = rs->RecordCount() != 0 ? rs->Valor(0, 0).AsInt64() : -1;
    return login;
}

void TVornDPListaLctoCtb::ExecutarProcesso() {
    TnDMPowerParam::ExecutarProcesso();
    auto& sessao = GetSessao();
    auto& con = sessao.GetConexao();
    const auto texto = [this](const char* alias) { return fw::Trim(Param(alias).GetAsString()); };
    const auto empresa = NumeroListaLctoCtb(texto("pCodigoEmpresa"));
    sessao.ExigirEmpresa(empresa);
    // A text that is no date means today.
    const auto data = fw::Data::TryParse(texto("pDataSaldo")).value_or(fw::Data::Hoje());
    std::string sql =
        "select L.CHAVELCTOCTB, L.DATALCTOCTB, L.CODIGOESTAB, L.CONTACTBDEB, L.CONTACTBCRED, L.VALORLCTOCTB, "
        "H.DESCRHISTCTB, L.COMPLHIST, L.TRANSCTB, L.CODIGOLOTECTB, U.NOMEUSUARIO from LCTOCTB L left join "
        "HISTORICOCTB H on H.CODIGOHISTCTB = L.CODIGOHISTCTB left join USUARIO U on U.CODIGOUSUARIO = "
        "L.CODIGOUSUARIO where L.CODIGOEMPRESA = :pEmpresa and L.DATALCTOCTB = :pData";
    std::vector<Variant> valores{Variant(empresa), Variant(data)};
    const auto filtro = [&](const char* coluna, std::int64_t valor) {
        if (valor == 0) return;
        sql += fmt::format(" and L.{} = :p{}", coluna, coluna);
        valores.emplace_back(valor);
    };
    filtro("CODIGOESTAB", NumeroListaLctoCtb(texto("pCodigoEstab")));
    filtro("CODIGOLOTECTB", NumeroListaLctoCtb(texto("pCodigoLoteCtb")));
    auto usuario = NumeroListaLctoCtb(texto("pCodigoUsuario"));
    CondicaoUsuario(usuario);
    filtro("CODIGOUSUARIO", usuario);
    filtro("TRANSCTB", NumeroListaLctoCtb(texto("pTransacao")));
    const auto rs = con.ExecuteQuery(sql + " order by L.CHAVELCTOCTB", valores);

    auto& resultado = Resultado(kResultadoListaLctoCtb);
    resultado.SetFiltered(false);
    resultado.EmptyDataSet();
    quantidade_ = 0;
    debito_ = Decimal();
    credito_ = Decimal();
    const auto textoDe = [&](std::size_t i, std::size_t c) {
        return rs->Valor(i, c).IsNull() ? std::string() : rs->Valor(i, c).AsString();
    };
    for (std::size_t i = 0; i < rs->RecordCount(); ++i) {
        const auto valor = rs->Valor(i, 5).IsNull() ? Decimal() : rs->Valor(i, 5).AsDecimal();
        ++quantidade_;
        // A two-sided entry counts on both sides, so a balanced day nets to zero.
        if (!rs->Valor(i, 3).IsNull()) debito_ += valor;
        if (!rs->Valor(i, 4).IsNull()) credito_ += valor;
        resultado.Append();
        resultado.FieldByName("CODIGOEMPRESA").SetValue(Variant(empresa));
        for (const auto& [campo, coluna] : {std::pair<const char*, std::size_t>{"CHAVELCTOCTB", 0},
                                            {"DATALCTOCTB", 1},
                                            {"CODIGOESTAB", 2},
                                            {"CONTACTBDEB", 3},
                                            {"CONTACTBCRED", 4},
                                            {"VALORLCTOCTB", 5},
                                            {"DESCRHISTCTB", 6},
                                            {"COMPLHIST", 7},
                                            {"TRANSCTB", 8},
                                            {"CODIGOLOTECTB", 9},
                                            {"NOMEUSUARIO", 10}})
            resultado.FieldByName(campo).SetValue(rs->Valor(i, coluna));
        resultado.FieldByName("HISTORICO").SetValue(Variant(fw::MontarHist(textoDe(i, 6), textoDe(i, 7))));
        resultado.Post();
    }
    SetFiltroUmLado(filtroUmLado_);
    resultado.First();
    AtualizarTotais();
}

void TVornDPListaLctoCtb::AtualizarTotais() {
    total_.Param("pTotalLcto").SetValue(std::to_string(quantidade_));
    total_.Param("pTotalDeb").SetValue(fw::FormatFloat("#,##0.00", debito_));
    total_.Param("pTotalCred").SetValue(fw::FormatFloat("#,##0.00", credito_));
    total_.Param("pDiferenca").SetValue(fw::FormatFloat("#,##0.00", debito_ - credito_));
    // A client that draws no totals panel reads them here.
    Msg(fw::TipoMensagem::Informacao2,
        fmt::format("Lançamentos: {} · Débitos: {} · Créditos: {} · Diferença: {}", quantidade_,
                    total_.Param("pTotalDeb").GetAsString(), total_.Param("pTotalCred").GetAsString(),
                    total_.Param("pDiferenca").GetAsString()));
}

// Opens the current row's entry on the journal-entry screen; when it closes, the row shows the entry as it
// is now (gone from the view when the one-sided filter no longer holds it; gone when the entry was deleted).
void TVornDPListaLctoCtb::AbrirLancamento() {
    auto& resultado = Resultado(kResultadoListaLctoCtb);
    if (!resultado.Active() || resultado.IsEmpty()) return;
    const auto empresa = resultado.FieldByName("CODIGOEMPRESA").AsInt64();
    const auto chave = resultado.FieldByName("CHAVELCTOCTB").AsInt64();
    const auto classe = fw::PegarNomeClasseLctoCtb(true);
    const auto preparar = [empresa, chave](fw::TnDM& dm) {
        auto& tela = dynamic_cast<fw::TnDMClientDataSet&>(dm);
        tela.SetVerificaSelecaoManual("CodigoEmpresa");
        tela.SetRegistroFixo({{"CODIGOEMPRESA", Variant(empresa)}, {"CHAVELCTOCTB", Variant(chave)}});
        tela.FetchRegistros();
        if (tela.CDS().IsEmpty()) throw fw::ENError(fmt::format("Lançamento {} não encontrado", chave));
    };
    if (fw::PedirAberturaNoCliente({.tipo = fw::PedidoAbertura::Tipo::Tela,
                                    .classe = classe,
                                    .caption = fmt::format("Lançamento {}", chave),
                                    .preparar = preparar}))
        return;
    auto& instancias = GetSessao().Servico<fw::Instancias>();
    struct Limpeza {
        fw::Instancias& instancias;
        std::string classe;
        ~Limpeza() { instancias.DestruirDM(classe, kTagAbrirListaLctoCtb); }
    } limpeza{instancias, classe};
    auto& tela = instancias.CriarDMComo<fw::TnDMClientDataSet>(classe, nullptr, kTagAbrirListaLctoCtb);
    preparar(tela);
    GetSessao().Servico<fw::FormulariosAbertos>().ShowFormModal(tela);
    tela.SetRegistroFixo({{"CODIGOEMPRESA", Variant(empresa)}, {"CHAVELCTOCTB", Variant(chave)}});
    tela.FetchRegistros();
    // The filter is off while the row is rewritten, so that it does not vanish under the edit.
    const bool filtrado = resultado.Filtered();
    resultado.SetFiltered(false);
    if (!resultado.Locate("CHAVELCTOCTB", {Variant(chave)})) return SetFiltroUmLado(filtroUmLado_);
    auto& lcto = tela.CDS();
    if (lcto.IsEmpty()) {
        resultado.Delete();
    } else {
        lcto.First();
        resultado.Edit();
        for (const char* campo : {"CODIGOESTAB", "DATALCTOCTB", "CONTACTBDEB", "CONTACTBCRED", "VALORLCTOCTB",
                                  "COMPLHIST", "TRANSCTB", "CODIGOLOTECTB"}) {
            const auto* f = lcto.FindField(campo);
            if (!f) continue;
            const bool contaVazia =
                std::string_view(campo).starts_with("CONTACTB") && !f->IsNull() && f->AsInt64() <= 0;
            if (contaVazia)
                resultado.FieldByName(campo).Clear();
            else
                resultado.FieldByName(campo).SetValue(f->Value());
        }
        const auto textoCampo = [&](const char* campo) {
            const auto& f = resultado.FieldByName(campo);
            return f.IsNull() ? std::string() : f.AsString();
        };
        resultado.FieldByName("HISTORICO")
            .SetValue(Variant(fw::MontarHist(textoCampo("DESCRHISTCTB"), textoCampo("COMPLHIST"))));
        resultado.Post();
    }
    if (filtrado) SetFiltroUmLado(filtroUmLado_);
}

static const fw::RegistrarClasse<TVornDPListaLctoCtb> regDPListaLctoCtb{
    kClasseDPListaLctoCtb, "TnDMPowerParam", fw::AcoesDoProcesso(kDeclDPListaLctoCtb, kClasseDPListaLctoCtb)};

} // namespace vorn
