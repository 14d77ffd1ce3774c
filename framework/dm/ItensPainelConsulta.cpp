#include "framework/dm/ItensPainelConsulta.h"

#include "framework/base/Data.h"
#include "framework/session/Sessao.h"

#include <utility>

namespace fw {

ItemParam ItemEmpresaConsulta(TipoItemParam tipo) {
    return {.alias = "pCodigoEmpresa",
            .caption = "Empresa",
            .tipo = tipo,
            .dicionario = "CODIGOEMPRESA",
            .requerido = true};
}

ItemParam ItemFilialConsulta() {
    return {.alias = "pCodigoEstab",
            .caption = "Filial",
            .tipo = TipoItemParam::Inclusao,
            .dicionario = "CODIGOESTAB"};
}

ItemParam ItemDataConsulta(std::string alias, std::string caption) {
    return {.alias = std::move(alias),
            .caption = std::move(caption),
            .tipo = TipoItemParam::Data,
            .dicionario = "DICDATA",
            .requerido = true};
}

void IniciarNoFimDoPeriodo(TnpqParamItem& item, Sessao& sessao) {
    const auto fim = sessao.Selecao().GetParam("DataLctoCtb_MENORIGUAL");
    if (!item.Vazio() || fim.IsNull()) return;
    const auto* data = fim.Get<Data>();
    item.SetValue(data ? data->ToString() : fim.AsString());
}

ItemParam ItemDataCondicionalConsulta(std::string alias, std::string caption) {
    return {.alias = std::move(alias),
            .caption = std::move(caption),
            .tipo = TipoItemParam::Data,
            .dicionario = "DICDATA",
            .habilitado = false};
}

ItemParam ItemSimNaoConsulta(std::string alias, std::string caption) {
    return {.alias = std::move(alias),
            .caption = std::move(caption),
            .dicionario = "DICSIMNAO",
            .padrao = "0",
            .requerido = true};
}

ItemParam ItemTipoSaldoCtbSaldo() {
    return {.alias = "pTipoSaldoCtb",
            .caption = "Tipo Saldo Contábil",
            .hint = "Selecione o tipo do saldo contábil a calcular",
            .tipo = TipoItemParam::Combo,
            .padrao = "0",
            .reset = "0",
            .requerido = true,
            .listaValores = "Societário=0;Fiscal=1"};
}

ItemParam ItemDataInicialSaldo(bool requerido) {
    return {.alias = "pDataInicial",
            .caption = "Data Inicial",
            .hint = "Informe a data inicial do filtro",
            .tipo = TipoItemParam::Data,
            .reset = "",
            .requerido = requerido};
}

ItemParam ItemDataFinalSaldo(bool requerido) {
    return {.alias = "pDataFinal",
            .caption = "Data Final",
            .hint = "Informe a data final do filtro",
            .tipo = TipoItemParam::Data,
            .reset = "",
            .requerido = requerido};
}

ItemParam ItemTipoAgruparDataSaldo(std::string lista, std::string caption, bool requerido) {
    return {.alias = "pTipoAgruparData",
            .caption = std::move(caption),
            .hint = "Informe o tipo de agrupamento referente às datas",
            .tipo = TipoItemParam::Combo,
            .padrao = "0",
            .reset = "0",
            .requerido = requerido,
            .listaValores = std::move(lista)};
}

ItemParam ItemTotalizarSinteticaSaldo() {
    return {.alias = "pTotalizarSintetica",
            .caption = "Totalizar Sintéticas",
            .hint =
                "Informe se deve totalizar as contas sintéticas. Quando NÃO as sintéticas são excluídas da "
                "lista",
            .tipo = TipoItemParam::SimNao,
            .padrao = "1",
            .reset = "1",
            .requerido = true};
}

ItemParam ItemFiltroOrigemLctoSaldo(std::string alias, std::string caption, std::string dicionario) {
    const auto tipo = dicionario.empty() ? TipoItemParam::Texto : TipoItemParam::Inclusao;
    return {.alias = std::move(alias),
            .caption = std::move(caption),
            .tipo = tipo,
            .dicionario = std::move(dicionario),
            .reset = ""};
}

ItemParam ItemIdiomaSaldo(std::string dicionario) {
    return {.alias = "pCodigoIdioma",
            .caption = "Idioma",
            .hint = "Informe o código do idioma ou deixe em branco para não considerar",
            .tipo = TipoItemParam::Inteiro,
            .dicionario = std::move(dicionario)};
}

ItemParam ItemMoedaSaldo(std::string caption) {
    return {.alias = "pCodigoMoeda",
            .caption = std::move(caption),
            .hint = "Informe o código da moeda para conversão",
            .tipo = TipoItemParam::Inteiro,
            .dicionario = "CODIGOMOEDA",
            .padrao = "0",
            .reset = "0"};
}

std::vector<ItemParam> ItensFiltroLctoRazao() {
    return {
        {.alias = "pContaCtb", .tipo = TipoItemParam::Inclusao, .dicionario = "CONTACTB"},
        {.alias = "pCodigoEstab", .tipo = TipoItemParam::Inclusao, .dicionario = "CODIGOESTAB"},
        {.alias = "pValorMin",
         .caption = "Valor Mínimo",
         .tipo = TipoItemParam::Valor,
         .dicionario = "DICVALOR"},
        {.alias = "pValorMax",
         .caption = "Valor Máximo",
         .tipo = TipoItemParam::Valor,
         .dicionario = "DICVALOR"},
        {.alias = "pNumDocumento", .caption = "Número Documento", .tipo = TipoItemParam::Texto},
        {.alias = "pCodigoHist", .tipo = TipoItemParam::Inclusao, .dicionario = "CODIGOHISTCTB"},
        {.alias = "pComplementoHist", .caption = "Complemento Histórico", .tipo = TipoItemParam::Texto},
        {.alias = "pCodigoUsuario", .tipo = TipoItemParam::Inclusao, .dicionario = "CODIGOUSUARIO"},
        {.alias = "pCodigoOrigLctoCtb", .tipo = TipoItemParam::Inclusao, .dicionario = "CODIGOORIGLCTOCTB"},
        {.alias = "pCodigoLoteCtb", .tipo = TipoItemParam::Inclusao, .dicionario = "CODIGOLOTECTB"},
        {.alias = "pCodigoMoeda", .caption = "Moeda", .tipo = TipoItemParam::Inteiro},
    };
}

} // namespace fw
