#include "result_screens/VornDPAtividadeConta_U.h"

#include "framework/base/Texto.h"
#include "framework/data/TnClientDataSet.h"
#include "framework/db/Conexao.h"
#include "framework/db/RowSet.h"
#include "framework/session/Sessao.h"

#include <fmt/format.h>

#include <set>

namespace vorn {
namespace {

using fw::TipoCampo;
using fw::Variant;

constexpr const char* kClasseAtividadeConta = "TVornDPAtividadeConta";
constexpr const char* kResultadoAtividadeConta = "nClientDataSet";

const fw::DeclaracaoProcesso kDeclAtividadeConta{
    .caption = "Atividades por Conta Contabil",
    .itens = {{.alias = "pCodigoEmpresa", .dicionario = "CODIGOEMPRESA", .requerido = true}},
    .resultados = {{.nome = kResultadoAtividadeConta,
                    .campos = {{.nome = "TipoRegistro", .tipo = TipoCampo::Integer, .caption = "Tipo"},
                               {.nome = "ContaCtb", .tipo = TipoCampo::Largeint, .caption = "Conta"},
                               {.nome = "DescrConta",
                                .tipo = TipoCampo::String,
                                .tamanho = 100,
                                .caption = "Descrição Conta"},
                               {.nome = "ClassifConta",
                                .tipo = TipoCampo::String,
                                .tamanho = 100,
                                .caption = "Classificação"},
                               {.nome = "Atividade", .tipo = TipoCampo::Integer, .caption = "Atividade"},
                               {.nome = "DescrAtividade",
                                .tipo = TipoCampo::String,
                                .tamanho = 200,
                                .caption = "Descrição"},
                               {.nome = "Percentual",
                                .tipo = TipoCampo::FMTBcd,
                                .tamanho = 18,
                                .escala = 4,
                                .caption = "Percentual"}}}},
    .verificaSelecao = "CodigoEmpresa",
    .menus = {{.categoria = "10 Cadastros\\130 Atividades",
               .caption = "Atividades por Conta Contabil",
               .ordem = 30}},
};

} // namespace

TVornDPAtividadeConta::TVornDPAtividadeConta(fw::Sessao& s) : TnDMPowerParam(s, kDeclAtividadeConta) {
    auto& ds = Resultado(kResultadoAtividadeConta);
    for (const char* campo : {"TipoRegistro", "ContaCtb", "DescrConta", "ClassifConta"})
        ds.FieldByName(campo).SetVisible(false);
}

std::string TVornDPAtividadeConta::PegarVerificaSelecao() const {
    return "CodigoEmpresa";
}

void TVornDPAtividadeConta::ExecutarProcesso() {
    TnDMPowerParam::ExecutarProcesso();
    auto& sessao = GetSessao();
    const auto empresa = Param("pCodigoEmpresa").GetAsInt64();
    sessao.ExigirEmpresa(empresa);
    // Ordered here, so each account's header comes before its activities.
    const auto rs = sessao.GetConexao().ExecuteQuery(
        "select R.CONTACTB, P.DESCRCONTA, P.CLASSIFCONTA, R.CODIGOATIVDIF, A.DESCRATIVDIF, R.PERCENTUAL from "
        "ATIVDIFERENCPLESPECRATEIO R join ATIVDIFERENC A on A.CODIGOEMPRESA = R.CODIGOEMPRESA and "
        "A.CODIGOATIVDIF = R.CODIGOATIVDIF join PLANOESPEC P on P.CODIGOEMPRESA = R.CODIGOEMPRESA and "
        "P.CONTACTB = R.CONTACTB where R.CODIGOEMPRESA = :pEmpresa order by P.CLASSIFCONTA, R.CONTACTB, "
        "R.CODIGOATIVDIF",
        {Variant(empresa)});
    auto& ds = Resultado(kResultadoAtividadeConta);
    ds.EmptyDataSet();
    std::set<std::int64_t> vistas;
    const auto texto = [&](std::size_t i, std::size_t c) {
        return rs->Valor(i, c).IsNull() ? std::string() : rs->Valor(i, c).AsString();
    };
    for (std::size_t i = 0; i < rs->RecordCount(); ++i) {
        const auto conta = rs->Valor(i, 0).AsInt64();
        const auto linha = [&](int tipo) {
            ds.Append();
            ds.FieldByName("TipoRegistro").SetValue(Variant(tipo));
            ds.FieldByName("ContaCtb").SetValue(Variant(conta));
            ds.FieldByName("DescrConta").SetValue(rs->Valor(i, 1));
            ds.FieldByName("ClassifConta").SetValue(rs->Valor(i, 2));
        };
        if (vistas.insert(conta).second) {
            linha(1);
            ds.FieldByName("DescrAtividade")
                .SetValue(
                    Variant(fmt::format("Conta: {} - {}  {}", conta, fw::Trim(texto(i, 2)), texto(i, 1))));
            ds.Post();
        }
        linha(2);
        ds.FieldByName("Atividade").SetValue(rs->Valor(i, 3));
        ds.FieldByName("DescrAtividade").SetValue(rs->Valor(i, 4));
        ds.FieldByName("Percentual").SetValue(rs->Valor(i, 5));
        ds.Post();
    }
    ds.First();
}

static const fw::RegistrarClasse<TVornDPAtividadeConta> regDPAtividadeConta{
    kClasseAtividadeConta, "TnDMPowerParam", fw::AcoesDoProcesso(kDeclAtividadeConta, kClasseAtividadeConta)};

} // namespace vorn
