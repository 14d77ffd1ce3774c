#include "result_screens/VornDPListaLctoCtb_U.h"

#include "framework/accounting/HistoricoTexto.h"
#include "framework/base/Data.h"
#include "framework/base/Formato.h"
#include "framework/base/Texto.h"
#include "framework/data/TnClientDataSet.h"
#include "framework/db/Conexao.h"
#include "framework/db/RowSet.h"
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

fw::ItemParam OcultoListaLctoCtb(std::string alias, int posicao) {
    return {.alias = std::move(alias), .tipo = TipoItemParam::Oculto, .salvar = false, .posicao = posicao};
}

const fw::DeclaracaoProcesso kDeclDPListaLctoCtb{
    .caption = "Lista de Lançamentos Contábeis",
    .itens = {OcultoListaLctoCtb("pCodigoEmpresa", 0), OcultoListaLctoCtb("pDataSaldo", 1),
              OcultoListaLctoCtb("pCodigoEstab", 2), OcultoListaLctoCtb("pCodigoLoteCtb", 3),
              OcultoListaLctoCtb("pLoginUsuario", 4), OcultoListaLctoCtb("pCodigoUsuario", 5),
              OcultoListaLctoCtb("pTransacao", 6)},
    .resultados =
        {{.nome = kResultadoListaLctoCtb,
          .campos =
              {{.nome = "CHAVELCTOCTB", .tipo = TipoCampo::Largeint, .caption = "Sequência"},
               {.nome = "DATALCTOCTB", .dicionario = "DICDATA"},
               {.nome = "CODIGOESTAB", .tipo = TipoCampo::Smallint, .caption = "Estab."},
               {.nome = "CONTACTBDEB", .tipo = TipoCampo::Largeint, .caption = "Débito"},
               {.nome = "CONTACTBCRED", .tipo = TipoCampo::Largeint, .caption = "Crédito"},
               fw::CampoValorResultado("VALORLCTOCTB", "Valor"),
               {.nome = "HISTORICO", .tipo = TipoCampo::String, .tamanho = 300, .caption = "Histórico"},
               {.nome = "TRANSCTB", .tipo = TipoCampo::Largeint, .caption = "Transação"},
               {.nome = "CODIGOLOTECTB", .tipo = TipoCampo::Integer, .caption = "Lote"},
               {.nome = "NOMEUSUARIO", .tipo = TipoCampo::String, .tamanho = 30, .caption = "Usuário"}}}},
    .verificaSelecao = "CodigoEmpresa",
};

std::int64_t NumeroListaLctoCtb(const std::string& texto) {
    std::int64_t valor = 0;
    const auto [p, ec] = std::from_chars(texto.data(), texto.data() + texto.size(), valor);
    return ec == std::errc{} && p == texto.data() + texto.size() ? valor : 0;
}

} // namespace

TVornDPListaLctoCtb::TVornDPListaLctoCtb(fw::Sessao& s) : TnDMPowerParam(s, kDeclDPListaLctoCtb) {}

std::string TVornDPListaLctoCtb::PegarVerificaSelecao() const {
    return "CodigoEmpresa";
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
    if (const auto login = texto("pLoginUsuario"); !login.empty()) {
        const auto rs = con.ExecuteQuery("select CODIGOUSUARIO from USUARIO where NOMEUSUARIO = :pLogin",
                                         {Variant(login)});
        // A login nobody has lists nothing rather than every user's entries.
        usuario = rs->RecordCount() != 0 ? rs->Valor(0, 0).AsInt64() : -1;
    }
    filtro("CODIGOUSUARIO", usuario);
    filtro("TRANSCTB", NumeroListaLctoCtb(texto("pTransacao")));
    const auto rs = con.ExecuteQuery(sql + " order by L.CHAVELCTOCTB", valores);

    auto& resultado = Resultado(kResultadoListaLctoCtb);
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
        if (!rs->Valor(i, 3).IsNull()) debito_ += valor;
        if (!rs->Valor(i, 4).IsNull()) credito_ += valor;
        resultado.Append();
        for (const auto& [campo, coluna] : {std::pair<const char*, std::size_t>{"CHAVELCTOCTB", 0},
                                            {"DATALCTOCTB", 1},
                                            {"CODIGOESTAB", 2},
                                            {"CONTACTBDEB", 3},
                                            {"CONTACTBCRED", 4},
                                            {"VALORLCTOCTB", 5},
                                            {"TRANSCTB", 8},
                                            {"CODIGOLOTECTB", 9},
                                            {"NOMEUSUARIO", 10}})
            resultado.FieldByName(campo).SetValue(rs->Valor(i, coluna));
        resultado.FieldByName("HISTORICO").SetValue(Variant(fw::MontarHist(textoDe(i, 6), textoDe(i, 7))));
        resultado.Post();
    }
    resultado.First();
    Msg(fw::TipoMensagem::Informacao2,
        fmt::format("Lançamentos: {} · Débitos: {} · Créditos: {} · Diferença: {}", quantidade_,
                    fw::FormatFloat("#,##0.00", debito_), fw::FormatFloat("#,##0.00", credito_),
                    fw::FormatFloat("#,##0.00", debito_ - credito_)));
}

static const fw::RegistrarClasse<TVornDPListaLctoCtb> regDPListaLctoCtb{
    kClasseDPListaLctoCtb, "TnDMPowerParam", fw::AcoesDoProcesso(kDeclDPListaLctoCtb, kClasseDPListaLctoCtb)};

} // namespace vorn
