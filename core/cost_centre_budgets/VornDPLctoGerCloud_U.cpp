#include "core/cost_centre_budgets/VornDPLctoGerCloud_U.h"

#include "entries/managerial_balances/VornDMLctoGer_U.h"
#include "framework/base/Formato.h"
#include "framework/base/Texto.h"
#include "framework/data/TnClientDataSet.h"
#include "framework/data/TnDataSetProvider.h"
#include "framework/db/Conexao.h"
#include "framework/db/ErroParaUsuario.h"
#include "framework/db/RowSet.h"
#include "framework/dm/Instancias.h"
#include "framework/messages/Excecoes.h"
#include "framework/session/Dialogo.h"
#include "framework/session/Sessao.h"

#include <fmt/format.h>

#include <map>
#include <vector>

namespace vorn {
namespace {

using fw::TipoCampo;
using fw::TipoItemParam;
using fw::Variant;

constexpr const char* kClasseLctoGerCloud = "TVornDPLctoGerCloud";
constexpr const char* kGradeLctoGerCloud = "cdsLctoGer";
constexpr const char* kSalvarLctoGerCloud = "actSalvarProcesso";
constexpr const char* kExcluirLctoGerCloud = "actExcluirGer";

fw::ItemParam ValorLctoGerCloud(std::string alias, std::string caption) {
    return {.alias = std::move(alias),
            .caption = std::move(caption),
            .tipo = TipoItemParam::Valor,
            .dicionario = "DICVALOR",
            .habilitado = false,
            .salvar = false};
}

const fw::DeclaracaoProcesso kDeclLctoGerCloud{
    .caption = "Lançamentos Gerenciais",
    .itens =
        {{.alias = "pCodigoEmpresa",
          .tipo = TipoItemParam::Inteiro,
          .dicionario = "CODIGOEMPRESA",
          .visivel = false},
         {.alias = "pCodigoEstab",
          .tipo = TipoItemParam::Inteiro,
          .dicionario = "CODIGOESTAB",
          .visivel = false},
         {.alias = "pChaveLctoCtb",
          .caption = "Sequência",
          .tipo = TipoItemParam::Numero,
          .habilitado = false},
         {.alias = "pDataLctoCtb",
          .caption = "Data",
          .tipo = TipoItemParam::Data,
          .dicionario = "DICDATA",
          .habilitado = false},
         {.alias = "pContaCtbDeb", .caption = "Débito", .tipo = TipoItemParam::Numero, .habilitado = false},
         {.alias = "pContaCtbCred", .caption = "Crédito", .tipo = TipoItemParam::Numero, .habilitado = false},
         {.alias = "pValorLctoCtb", .tipo = TipoItemParam::Oculto, .visivel = false, .salvar = false},
         {.alias = "pTeveAlteracao", .tipo = TipoItemParam::Oculto, .visivel = false, .salvar = false},
         ValorLctoGerCloud("pValorContabil", "Valor Contábil"),
         ValorLctoGerCloud("pValorLancado", "Valor Lançado"),
         ValorLctoGerCloud("pValorRestante", "Valor Restante"),
         {.alias = "pNaturLctoCTB", .tipo = TipoItemParam::Inteiro, .visivel = false}},
    .resultados = {{.nome = kGradeLctoGerCloud,
                    .campos = {{.nome = "CODIGOEMPRESA", .tipo = TipoCampo::Integer, .caption = "Empresa"},
                               {.nome = "CHAVELCTOCTB", .tipo = TipoCampo::Largeint, .caption = "Sequência"},
                               {.nome = "CODIGOCENTROCUSTO",
                                .tipo = TipoCampo::Largeint,
                                .caption = "Centro de Custo",
                                .dicionario = "CODIGOCENTROCUSTO",
                                .camposLigacao = "CODIGOEMPRESA;CODIGOCENTROCUSTO"},
                               {.nome = "NATURLCTOCTB", .tipo = TipoCampo::Smallint, .caption = "Natureza"},
                               {.nome = "CONTACTB", .tipo = TipoCampo::Largeint, .caption = "Conta"},
                               {.nome = "DATALCTOCTB", .dicionario = "DICDATA"},
                               fw::CampoValorResultado("VALORLCTOGER", "Valor"),
                               {.nome = "ORIGEMDADO", .tipo = TipoCampo::Smallint, .caption = "Origem"}},
                    .sinteticas = std::nullopt,
                    // The delete is the row action on the row chosen, which asks and deletes at once:
                    // a grid deletion would only mark the row for the save, which keeps every row sent.
                    .edicao = fw::EdicaoResultado{.acaoSalvar = kSalvarLctoGerCloud, .inserir = true}}},
    .menus = {{.categoria = "02 Movimentos", .caption = "Lançamentos Gerenciais", .ordem = 0}},
};

bool VisivelLctoGerCloud(const std::string& nome) {
    return nome == "CODIGOCENTROCUSTO" || nome == "VALORLCTOGER";
}

} // namespace

TVornDPLctoGerCloud::TVornDPLctoGerCloud(fw::Sessao& sessao) : TnDMPowerParam(sessao, kDeclLctoGerCloud) {
    for (auto& f : Resultado(kGradeLctoGerCloud).Fields()) {
        f.SetVisible(VisivelLctoGerCloud(f.Nome()));
        f.SetReadOnly(!VisivelLctoGerCloud(f.Nome()));
    }
}

void TVornDPLctoGerCloud::DepoisConfigurar() {
    TnDMPowerParam::DepoisConfigurar();
    if (auto* salvar = FindAction(kSalvarLctoGerCloud))
        salvar->SetOnExecute([this](fw::TnAction&) { SalvarLinhas(); });
    else
        AddAction(kSalvarLctoGerCloud, "Salvar", [this](fw::TnAction&) { SalvarLinhas(); });
    auto& excluir = AddAction(kExcluirLctoGerCloud, "Excluir", [this](fw::TnAction&) { ExcluirLinha(); });
    excluir.SetImageIndex(103);
    excluir.SetControlaDireito(false);
    PublicarAcaoResultado(kExcluirLctoGerCloud);
}

// The entry is read here: its company must be the user's, its side's account and date are the database's.
void TVornDPLctoGerCloud::ValidarDado() {
    TnDMPowerParam::ValidarDado();
    auto& sessao = GetSessao();
    const auto inteiro = [this](const char* alias) -> std::int64_t {
        const auto texto = fw::Trim(Param(alias).GetAsString());
        return texto.empty() ? 0 : Param(alias).GetAsDecimal().ToInt64();
    };
    empresa_ = static_cast<int>(inteiro("pCodigoEmpresa"));
    chave_ = inteiro("pChaveLctoCtb");
    natureza_ = inteiro("pNaturLctoCTB") == 1 ? 1 : -1;
    sessao.ExigirEmpresa(empresa_);
    auto rs = sessao.GetConexao().ExecuteQuery(
        "select CODIGOESTAB, DATALCTOCTB, CONTACTBDEB, CONTACTBCRED, VALORLCTOCTB from LCTOCTB where "
        "CODIGOEMPRESA = :pEmpresa and CHAVELCTOCTB = :pChave",
        {Variant(empresa_), Variant(chave_)});
    if (rs->Eof()) throw fw::EnParam("pChaveLctoCtb", "Lançamento contábil não encontrado na empresa.");
    const auto colunaConta = natureza_ == 1 ? 2 : 3;
    if (rs->Field(colunaConta).IsNull())
        throw fw::EnParam("pNaturLctoCTB", natureza_ == 1 ? "O lançamento não tem conta a débito."
                                                          : "O lançamento não tem conta a crédito.");
    estab_ = rs->Field(0).IsNull() ? 0 : static_cast<int>(rs->Field(0).AsInt64());
    data_ = rs->Field(1).AsData();
    conta_ = rs->Field(colunaConta).AsInt64();
    valorLcto_ = rs->Field(4).IsNull() ? fw::Decimal() : rs->Field(4).AsDecimal();
    const char* aliasConta = natureza_ == 1 ? "pContaCtbDeb" : "pContaCtbCred";
    if (inteiro(aliasConta) != 0 && inteiro(aliasConta) != conta_)
        throw fw::EnParam(aliasConta, "A conta informada não é a conta deste lado do lançamento.");
}

void TVornDPLctoGerCloud::ExecutarProcesso() {
    TnDMPowerParam::ExecutarProcesso();
    Carregar();
}

void TVornDPLctoGerCloud::Carregar() {
    auto& ds = Resultado(kGradeLctoGerCloud);
    auto cmd = GetSessao().GetConexao().Preparar(
        "select CODIGOEMPRESA, CHAVELCTOCTB, CODIGOCENTROCUSTO, NATURLCTOCTB, CONTACTB, DATALCTOCTB, "
        "VALORLCTOGER, ORIGEMDADO from LCTOGER where CODIGOEMPRESA = :pEmpresa and CHAVELCTOCTB = :pChave "
        "and "
        "NATURLCTOCTB = :pNatureza order by CODIGOCENTROCUSTO");
    cmd->Bind("pEmpresa", Variant(empresa_));
    cmd->Bind("pChave", Variant(chave_));
    cmd->Bind("pNatureza", Variant(natureza_));
    cmd->Abrir();
    std::vector<std::vector<Variant>> linhas;
    fw::Decimal lancado;
    while (cmd->Proximo()) {
        std::vector<Variant> v;
        for (std::size_t c = 0; c < 8; ++c)
            v.push_back(cmd->Valor(c));
        lancado += cmd->IsNull(6) ? fw::Decimal() : cmd->GetDecimal(6);
        linhas.push_back(std::move(v));
    }
    cmd->Fechar();
    ds.DisableControls();
    ds.EmptyDataSet();
    ds.LogChanges(false);
    ds.AcrescentarLinhas(linhas.size(),
                         [&](std::size_t i, std::vector<Variant>& v) { v = std::move(linhas[i]); });
    ds.First();
    ds.EnableControls();
    Param(natureza_ == 1 ? "pContaCtbDeb" : "pContaCtbCred").SetValue(std::to_string(conta_));
    Param(natureza_ == 1 ? "pContaCtbCred" : "pContaCtbDeb").SetValue(std::string());
    Param("pDataLctoCtb").SetAsDate(data_);
    Param("pValorContabil").SetValue((valorLcto_).ToString());
    Param("pValorLancado").SetValue((lancado).ToString());
    Param("pValorRestante").SetValue((valorLcto_ - lancado).ToString());
    Param("pTeveAlteracao").SetValue("0");
}

namespace {

// A private instance of the managerial-lines register on one entry side, for one action.
class ModuloLctoGerCloud {
public:
    ModuloLctoGerCloud(fw::TnDM* dono, int empresa, std::int64_t chave, int natureza, std::int64_t conta,
                       fw::Data data, int estab)
        : instancia_(fw::CriarDMNovo("TVornDMLctoGer", dono)),
          dm_(dynamic_cast<TVornDMLctoGer&>(*instancia_)) {
        dm_.SetPodeConfigurarVisual(false);
        dm_.SetApplyUpdatesManual(true);
        dm_.SetVerificaSelecaoManual("");
        dm_.SetCodigoEmpresa(empresa);
        dm_.SetCodigoEstab(estab);
        dm_.SetChaveLctoCtb(chave);
        dm_.SetNaturLctoCtb(natureza);
        dm_.SetContaCtb(conta);
        dm_.SetDataLctoCtb(data);
        dm_.FetchRegistros(
            "t_t.CODIGOEMPRESA = :pEmpresa and t_t.CHAVELCTOCTB = :pChave and t_t.NATURLCTOCTB = "
            ":pNatureza",
            {}, {Variant(empresa), Variant(chave), Variant(natureza)});
    }
    TVornDMLctoGer& operator*() { return dm_; }
    TVornDMLctoGer* operator->() { return &dm_; }

private:
    fw::PtrDM instancia_;
    TVornDMLctoGer& dm_;
};

bool AcharCentroLctoGerCloud(fw::TnClientDataSet& ds, std::int64_t centro) {
    for (ds.First(); !ds.Eof(); ds.Next())
        if (!ds.FieldByName("CODIGOCENTROCUSTO").IsNull() &&
            ds.FieldByName("CODIGOCENTROCUSTO").AsInt64() == centro)
            return true;
    return false;
}

} // namespace

// Every sent row with a cost centre changes that cost centre's line or adds one (typed, origin 2); the
// register checks each, and the side's total may not exceed the entry. All or nothing.
void TVornDPLctoGerCloud::SalvarLinhas() {
    ValidarDado();
    auto& grade = Resultado(kGradeLctoGerCloud);
    if (grade.EmEdicao()) grade.Post();
    std::map<std::int64_t, fw::Decimal> valores;
    for (grade.First(); !grade.Eof(); grade.Next()) {
        auto& centro = grade.FieldByName("CODIGOCENTROCUSTO");
        if (centro.IsNull() || centro.AsInt64() <= 0) continue;
        valores[centro.AsInt64()] = grade.FieldByName("VALORLCTOGER").IsNull()
                                        ? fw::Decimal()
                                        : grade.FieldByName("VALORLCTOGER").AsDecimal();
    }
    auto& con = GetSessao().GetConexao();
    try {
        fw::Transacao transacao(con);
        ModuloLctoGerCloud modulo(this, empresa_, chave_, natureza_, conta_, data_, estab_);
        auto& ds = modulo->CDS();
        for (const auto& [centro, valor] : valores) {
            if (AcharCentroLctoGerCloud(ds, centro)) {
                ds.Edit();
                ds.FieldByName("VALORLCTOGER").SetValue(Variant(valor));
                ds.Post();
            } else {
                modulo->InserirLctoGer(empresa_, chave_, centro, natureza_, conta_, data_, valor,
                                       OrigemDigitado);
            }
        }
        modulo->Provider().ApplyUpdates(ds, 0);
        const auto total =
            con.ExecuteQuery("select sum(VALORLCTOGER) from LCTOGER where CODIGOEMPRESA = :pEmpresa "
                             "and CHAVELCTOCTB = :pChave and NATURLCTOCTB = :pNatureza",
                             {Variant(empresa_), Variant(chave_), Variant(natureza_)});
        const auto soma = total->Field(0).IsNull() ? fw::Decimal() : total->Field(0).AsDecimal();
        if (soma > valorLcto_)
            throw fw::ENError(
                fmt::format("O total dos centros de custo ({}) ultrapassa o valor do lançamento ({}).",
                            fw::FormatFloat("#,##0.00", soma), fw::FormatFloat("#,##0.00", valorLcto_)));
        transacao.Confirmar();
    } catch (const std::exception& e) {
        throw fw::ENError("Ocorreu erro ao Salvar. " + fw::TextoErroParaUsuario(e));
    }
    Carregar();
}

// The current row's cost centre leaves the entry side.
void TVornDPLctoGerCloud::ExcluirLinha() {
    ValidarDado();
    auto& grade = Resultado(kGradeLctoGerCloud);
    if (grade.IsEmpty() || grade.FieldByName("CODIGOCENTROCUSTO").IsNull()) return;
    if (fw::nMessageDlg("Tem certeza que deseja excluir este registro?", fw::TipoDialogo::Confirmacao,
                        {"Sim", "Não"}, "TVornDPLctoGerCloud.Excluir") != 0)
        return;
    const auto centro = grade.FieldByName("CODIGOCENTROCUSTO").AsInt64();
    auto& con = GetSessao().GetConexao();
    try {
        fw::Transacao transacao(con);
        ModuloLctoGerCloud modulo(this, empresa_, chave_, natureza_, conta_, data_, estab_);
        auto& ds = modulo->CDS();
        // The screen asked already: the register's own question is not asked again; its checks still run.
        modulo->SetImportacao(true);
        while (AcharCentroLctoGerCloud(ds, centro))
            ds.Delete();
        modulo->SetImportacao(false);
        modulo->Provider().ApplyUpdates(ds, 0);
        transacao.Confirmar();
    } catch (const std::exception& e) {
        throw fw::ENError("Ocorreu erro ao Excluir. " + fw::TextoErroParaUsuario(e));
    }
    Carregar();
}

static const fw::RegistrarClasse<TVornDPLctoGerCloud> regDPLctoGerCloud{
    kClasseLctoGerCloud, "TnDMPowerParam", fw::AcoesDoProcesso(kDeclLctoGerCloud, kClasseLctoGerCloud)};

} // namespace vorn
