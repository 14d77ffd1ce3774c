#include "result_screens/VornDPDiferencaGeral_U.h"

#include "framework/accounting/TnDMValorSaldoDebCred.h"
#include "framework/base/Decimal.h"
#include "framework/base/Texto.h"
#include "framework/data/TnClientDataSet.h"
#include "framework/db/Conexao.h"
#include "framework/db/RowSet.h"
#include "framework/dm/AberturasCliente.h"
#include "framework/dm/FormulariosAbertos.h"
#include "framework/dm/Instancias.h"
#include "framework/messages/Excecoes.h"
#include "framework/session/Dialogo.h"
#include "framework/session/Sessao.h"

#include <fmt/format.h>

#include <array>
#include <charconv>

namespace vorn {
namespace {

using fw::Decimal;
using fw::TipoCampo;
using fw::Variant;

constexpr const char* kClasseDiferencaGeral = "TVornDPDiferencaGeral";
constexpr const char* kResultadoDiferencaGeral = "nClientDataSet";
constexpr const char* kListaDiferencaGeral = "TVornDPListaLctoCtb";
constexpr const char* kImplantacaoDiferencaGeral = "Implantação Saldo";
constexpr const char* kLancamentosDiferencaGeral = "Lançamentos";
constexpr const char* kQuestionProcurarDiferencaGeral =
    "Deseja procurar as diferenças entre débitos e créditos dos lançamentos da empresa?";
constexpr const char* kNenhumaDiferencaGeral = "Não foram encontradas diferenças entre débitos e créditos.";

const fw::DeclaracaoProcesso kDeclDiferencaGeral{
    .caption = "Diferenças Gerais",
    .itens = {{.alias = "pCodigoEmpresa", .dicionario = "CODIGOEMPRESA", .requerido = true},
              {.alias = "pTipoDetalhe",
               .caption = "Detalhar Diferença",
               .hint = "Selecione o tipo de detalhe para as diferenças",
               .tipo = fw::TipoItemParam::Combo,
               .padrao = "1",
               .requerido = true,
               .listaValores = "Saldo=0;Origens=1;Usuários=2;Lotes=3;Transações=4"},
              {.alias = "pListaDiferencaZero",
               .caption = "Listar Detalhe com Diferença Zero",
               .hint = "Selecione SIM para exibir os itens do detalhe com a diferença igual a zero",
               .tipo = fw::TipoItemParam::Combo,
               .dicionario = "DICSIMNAO",
               .padrao = "0",
               .requerido = true}},
    .resultados =
        {{.nome = kResultadoDiferencaGeral,
          .campos = {{.nome = "CODIGOEMPRESA", .tipo = TipoCampo::Smallint, .caption = "Empresa"},
                     {.nome = "SEQ", .tipo = TipoCampo::Integer, .caption = "Seq."},
                     {.nome = "CODIGOESTAB", .tipo = TipoCampo::Smallint, .caption = "Filial"},
                     {.nome = "DATASALDO", .tipo = TipoCampo::Date, .caption = "Data do Saldo"},
                     {.nome = "ORIGEM", .tipo = TipoCampo::String, .tamanho = 60, .caption = "Origem"},
                     fw::CampoValorResultado("VALORDEB", "Débito"),
                     fw::CampoValorResultado("VALORCRED", "Crédito"),
                     fw::CampoValorResultado("DIFERENCA", "Diferença"),
                     {.nome = "EXIBEEDITAR", .tipo = TipoCampo::Integer, .caption = "Editar"}}}},
    .verificaSelecao = "CodigoEmpresa",
    .menus = {{.categoria = "20 Movimentos", .caption = "Diferenças Gerais", .ordem = 180}},
};

// One detail kind: the grouping columns (the label's parts), the join it needs and the label.
struct DetalheDiferencaGeral {
    const char* colunas;
    const char* juncao;
    const char* condicao;
    const char* rotulo;
};

const std::array<DetalheDiferencaGeral, 4> kDetalhesDiferencaGeral{{
    {"coalesce(L.CODIGOORIGLCTOCTB, '')", "", "", "Origem: {}"},
    {"coalesce(L.CODIGOUSUARIO, 0), U.NOMEUSUARIO",
     " left join USUARIO U on U.CODIGOUSUARIO = L.CODIGOUSUARIO", "", "Usuário: {} - {}"},
    {"coalesce(L.CODIGOLOTECTB, 0)", "", "", "Lote: {}"},
    {"L.TRANSCTB", "", " and L.TRANSCTB is not null", "Transação: {}"},
}};

int NumeroDiferencaGeral(const std::string& texto) {
    int valor = 0;
    const auto [p, ec] = std::from_chars(texto.data(), texto.data() + texto.size(), valor);
    return ec == std::errc{} && p == texto.data() + texto.size() ? valor : 0;
}

std::string TextoDiferencaGeral(const Variant& v, const char* vazio) {
    return v.IsNull() ? std::string(vazio) : v.AsString();
}

} // namespace

TVornDPDiferencaGeral::TVornDPDiferencaGeral(fw::Sessao& s) : TnDMPowerParam(s, kDeclDiferencaGeral) {
    auto& ds = Resultado(kResultadoDiferencaGeral);
    for (const char* campo : {"CODIGOEMPRESA", "SEQ", "EXIBEEDITAR"})
        ds.FieldByName(campo).SetVisible(false);
}

std::string TVornDPDiferencaGeral::PegarVerificaSelecao() const {
    return "CodigoEmpresa";
}

std::vector<std::string> TVornDPDiferencaGeral::PegarRelatorios() const {
    return {"VornRRDiferencaLctoCtb"};
}

void TVornDPDiferencaGeral::DepoisConfigurar() {
    TnDMPowerParam::DepoisConfigurar();
    auto& editar = AddAction("nActAbrirListaLcto", "Editar", [this](fw::TnAction&) { AbrirListaLcto(); });
    editar.SetHint("Lançamentos do dia");
    editar.SetAtalho("Ctrl+Enter");
    editar.SetImageIndex(383);
    PublicarAcaoResultado("nActAbrirListaLcto");
}

void TVornDPDiferencaGeral::ExecutarProcesso() {
    TnDMPowerParam::ExecutarProcesso();
    auto& sessao = GetSessao();
    if (!sessao.EhCloud() && fw::nMessageDlg(kQuestionProcurarDiferencaGeral, fw::TipoDialogo::Confirmacao,
                                             {"Sim", "Não"}, "ProcurarDiferencasGerais") != 0)
        return;
    auto& resultado = Resultado(kResultadoDiferencaGeral);
    resultado.EmptyDataSet();
    seq_ = 0;
    const auto texto = [this](const char* alias) { return fw::Trim(Param(alias).GetAsString()); };
    const int empresa = NumeroDiferencaGeral(texto("pCodigoEmpresa"));
    sessao.ExigirEmpresa(empresa);
    const int tipo = NumeroDiferencaGeral(texto("pTipoDetalhe"));
    const bool listarZero = NumeroDiferencaGeral(texto("pListaDiferencaZero")) == 1;
    const auto inicio = sessao.GetConexao().ExecuteQuery(
        "select DATAINICIALEXERC from CFGEMPRESACTB where CODIGOEMPRESA = :pEmpresa", {Variant(empresa)});
    const fw::Data inicioExercicio = inicio->RecordCount() == 0 || inicio->Valor(0, 0).IsNull()
                                         ? fw::Data()
                                         : inicio->Valor(0, 0).AsData();

    // A module that cannot be created is an error: an empty list would read as "no differences".
    auto dm = fw::CriarDMNovo("TnDMValorSaldoDebCred");
    auto* modulo = dynamic_cast<fw::TnDMValorSaldoDebCred*>(dm.get());
    if (!modulo) throw fw::ENError("TnDMValorSaldoDebCred não é o módulo de diferenças");
    modulo->SetUsaAtualizacaoExternalVars(false);
    modulo->SetTipoDefirenca(1);
    modulo->SetCodigoEmpresa(empresa);
    modulo->AbrirDiferencaGlobal();
    auto& dias = modulo->CDS();
    if (dias.IsEmpty()) {
        Msg(fw::TipoMensagem::Informacao2, kNenhumaDiferencaGeral);
        return;
    }
    const bool porEstab = modulo->GetPorEstab();
    auto& progresso = Progresso();
    progresso.Iniciar(static_cast<std::int64_t>(dias.RecordCount()), "Procurando diferenças...");
    for (dias.First(); !dias.Eof(); dias.Next()) {
        VerificarCancelamento();
        const auto data = dias.FieldByName("DATASALDO").Value();
        const auto estab = porEstab ? dias.FieldByName("CODIGOESTAB").Value() : Variant();
        const bool implantacao = !inicioExercicio.IsNull() && data.AsData() < inicioExercicio;
        resultado.Append();
        resultado.FieldByName("SEQ").SetValue(Variant(++seq_));
        resultado.FieldByName("CODIGOEMPRESA").SetValue(Variant(empresa));
        resultado.FieldByName("CODIGOESTAB").SetValue(estab);
        resultado.FieldByName("DATASALDO").SetValue(data);
        resultado.FieldByName("ORIGEM").SetValue(
            Variant(implantacao ? kImplantacaoDiferencaGeral : kLancamentosDiferencaGeral));
        for (const char* campo : {"VALORDEB", "VALORCRED", "DIFERENCA"})
            resultado.FieldByName(campo).SetValue(dias.FieldByName(campo).Value());
        // Only a day of entries opens its entry list; opening balances are not entries.
        if (!implantacao) resultado.FieldByName("EXIBEEDITAR").SetValue(Variant(1));
        resultado.Post();
        if (tipo >= 1 && tipo <= 4 && !implantacao)
            AcrescentarDetalhes(empresa, tipo, data, estab, listarZero);
        progresso.Avancar();
    }
    resultado.First();
}

// The day's entries grouped by the kind's columns, each amount on the side it is posted to; a group whose
// sides agree is listed only when asked for.
void TVornDPDiferencaGeral::AcrescentarDetalhes(int empresa, int tipo, const Variant& data,
                                                const Variant& estab, bool listarZero) {
    const auto& detalhe = kDetalhesDiferencaGeral[static_cast<std::size_t>(tipo - 1)];
    std::string sql = fmt::format(
        "select {0}, sum(case when L.CONTACTBDEB is not null then L.VALORLCTOCTB else 0 end) VALORDEB, "
        "sum(case when L.CONTACTBCRED is not null then L.VALORLCTOCTB else 0 end) VALORCRED from LCTOCTB "
        "L{1} "
        "where L.CODIGOEMPRESA = :pEmpresa and L.DATALCTOCTB = :pData{2}",
        detalhe.colunas, detalhe.juncao, detalhe.condicao);
    std::vector<Variant> valores{Variant(empresa), data};
    if (!estab.IsNull()) {
        sql += " and L.CODIGOESTAB = :pEstab";
        valores.push_back(estab);
    }
    sql += fmt::format(" group by {0} order by {0}", detalhe.colunas);
    const auto rs = GetSessao().GetConexao().ExecuteQuery(sql, valores);
    const std::size_t nColunas = tipo == 2 ? 2 : 1;
    auto& resultado = Resultado(kResultadoDiferencaGeral);
    for (std::size_t i = 0; i < rs->RecordCount(); ++i) {
        const auto debito = rs->Valor(i, nColunas).IsNull() ? Decimal() : rs->Valor(i, nColunas).AsDecimal();
        const auto credito =
            rs->Valor(i, nColunas + 1).IsNull() ? Decimal() : rs->Valor(i, nColunas + 1).AsDecimal();
        if (!listarZero && debito == credito) continue;
        const auto codigo = TextoDiferencaGeral(rs->Valor(i, 0), "0");
        const auto nome = nColunas == 2 ? fw::Trim(TextoDiferencaGeral(rs->Valor(i, 1), "")) : std::string();
        auto rotulo = fmt::format(fmt::runtime(detalhe.rotulo), codigo, nome);
        // A user no longer registered is shown by the code alone.
        if (nColunas == 2 && nome.empty()) rotulo = "Usuário: " + codigo;
        if (fw::MaiusculaASCII(rotulo) == "LOTE: 0") rotulo = "Sem Lote";
        if (tipo == 1 && fw::Trim(codigo).empty()) rotulo = "Sem Origem";
        resultado.Append();
        resultado.FieldByName("SEQ").SetValue(Variant(++seq_));
        resultado.FieldByName("CODIGOEMPRESA").SetValue(Variant(empresa));
        resultado.FieldByName("CODIGOESTAB").SetValue(estab);
        resultado.FieldByName("ORIGEM").SetValue(Variant(rotulo));
        resultado.FieldByName("VALORDEB").SetValue(Variant(debito));
        resultado.FieldByName("VALORCRED").SetValue(Variant(credito));
        resultado.FieldByName("DIFERENCA").SetValue(Variant(debito - credito));
        resultado.Post();
    }
}

void TVornDPDiferencaGeral::AbrirListaLcto() {
    auto& ds = Resultado(kResultadoDiferencaGeral);
    if (!ds.Active() || ds.IsEmpty() || ds.FieldByName("EXIBEEDITAR").IsNull()) return;
    const auto texto = [&](const char* campo) {
        const auto& f = ds.FieldByName(campo);
        return f.IsNull() ? std::string() : f.AsString();
    };
    const auto data = ds.FieldByName("DATASALDO").AsData().ToString();
    const std::vector<std::pair<std::string, std::string>> valores{{"pCodigoEmpresa", texto("CODIGOEMPRESA")},
                                                                   {"pCodigoEstab", texto("CODIGOESTAB")},
                                                                   {"pDataSaldo", data}};
    const auto caption = "Lançamentos Contábeis do dia " + data;
    const auto preparar = [valores, caption](fw::TnDM& dm) {
        auto& lista = dynamic_cast<fw::TnDMPowerParam&>(dm);
        lista.AplicarTextos(valores);
        lista.Painel().SetCaption(caption);
        lista.Executar();
    };
    if (fw::PedirAberturaNoCliente({.tipo = fw::PedidoAbertura::Tipo::Processo,
                                    .classe = kListaDiferencaGeral,
                                    .caption = caption,
                                    .preparar = preparar}))
        return;
    auto& instancias = GetSessao().Servico<fw::Instancias>();
    struct Limpeza {
        fw::Instancias& instancias;
        ~Limpeza() { instancias.DestruirDM(kListaDiferencaGeral, "DifeGeral"); }
    } limpeza{instancias};
    auto& lista = instancias.CriarDMComo<fw::TnDMPowerParam>(kListaDiferencaGeral, nullptr, "DifeGeral");
    preparar(lista);
    GetSessao().Servico<fw::FormulariosAbertos>().ShowFormModal(lista);
    // The day corrected meanwhile leaves the list.
    Executar();
}

static const fw::RegistrarClasse<TVornDPDiferencaGeral> regDPDiferencaGeral{
    kClasseDiferencaGeral, "TnDMPowerParam", fw::AcoesDoProcesso(kDeclDiferencaGeral, kClasseDiferencaGeral)};

} // namespace vorn
