#include "core/chart_conversion/VornDPManutencaoContaCtbGeral_U.h"

#include "core/chart_conversion/VornDPManutencaoContaCtb_U.h"

#include "framework/accounting/Classificacao.h"
#include "framework/accounting/TnDMContaCtbPessoa.h"
#include "framework/base/ChaveFonetica.h"
#include "framework/base/Erros.h"
#include "framework/base/Texto.h"
#include "framework/data/TnClientDataSet.h"
#include "framework/db/RotinasSQL.h"
#include "framework/dm/Instancias.h"
#include "framework/dm/Registro.h"
#include "framework/messages/Excecoes.h"
#include "framework/session/Sessao.h"

#include <fmt/format.h>

namespace vorn {
namespace {

using fw::TipoCampo;
using fw::Variant;

const fw::DeclaracaoProcesso kDeclDPManutencaoContaCtbGeral{
    .caption = "Manutenção de Contas Clientes e Fornecedores Geral",
    .itens = {{.alias = "pCodigoEmpresa", .dicionario = "CODIGOEMPRESA", .requerido = true},
              {.alias = "pTipoConta",
               .caption = "Tipo da Conta",
               .hint = "Informe se as contas serão dos fornecedores ou dos clientes",
               .tipo = fw::TipoItemParam::Combo,
               .padrao = "1",
               .requerido = true,
               .listaValores = "Fornecedores=1;Clientes=2;"},
              {.alias = "pTipoPesquisa",
               .caption = "Tipo da Pesquisa",
               .hint =
                   "Informe se os fornecedores ou clientes serão localizados pela Razão Social Completa ou "
                   "Parcial",
               .tipo = fw::TipoItemParam::Combo,
               .padrao = "1",
               .requerido = true,
               .listaValores = "Razão Social Completa=1;Razão Social Parcial=2;"},
              {.alias = "pTipoOperacao",
               .caption = "Tipo da Operação",
               .hint = "Informe o tipo da operação desejada",
               .tipo = fw::TipoItemParam::Combo,
               .padrao = "1",
               .requerido = true,
               .listaValores = "Consultar relacionamentos existentes=1;Configurar relacionamentos=2"},
              {.alias = "pTeveAlteracao", .padrao = "0", .visivel = false, .salvar = false}},
    .resultados =
        {{.nome = "nClientDataSet",
          .campos = {{.nome = "ContaCtb", .tipo = TipoCampo::Largeint, .caption = "Conta Contábil"},
                     {.nome = "DescrConta", .tipo = TipoCampo::String, .tamanho = 50, .caption = "Descrição"},
                     {.nome = "CodigoPessoa",
                      .tipo = TipoCampo::Integer,
                      .caption = "Código Pessoa",
                      .dicionario = "CODIGOPESSOA"},
                     {.nome = "CodigoPessoaOriginal", .tipo = TipoCampo::Integer},
                     {.nome = "PodeAlterar", .tipo = TipoCampo::Boolean},
                     {.nome = "ControlaStyle", .tipo = TipoCampo::Integer}},
          .totaisGrade = false,
          .sinteticas = std::nullopt,
          .edicao = fw::EdicaoResultado{.acaoSalvar = "ActSalvarProcesso",
                                        .campoEstilo = "ControlaStyle",
                                        .perguntaFechar = fw::kPerguntaAlteracoesPendentes}}},
    .menus = {{.categoria = "40 Utilitários\\100 Plano de Contas",
               .caption = "Manutenção de Contas Clientes e Fornecedores Geral",
               .ordem = 90}},
};

// The word keys of a description, "LTDA" words left out (kept empty, as the description's words are).
std::vector<std::string> ChavesPalavrasMCG(const std::string& descricao) {
    std::vector<std::string> r;
    for (const auto& p : fw::StrToStrArray(descricao, " "))
        r.push_back(fw::MesmoTexto(p, "LTDA") ? std::string() : fw::ChaveFonetica(p));
    return r;
}

} // namespace

TVornDPManutencaoContaCtbGeral::TVornDPManutencaoContaCtbGeral(fw::Sessao& s)
    : TnDMPowerParam(s, kDeclDPManutencaoContaCtbGeral) {
    auto& ds = Resultado("nClientDataSet");
    ds.FieldByName("ContaCtb").SetReadOnly(true);
    ds.FieldByName("DescrConta").SetReadOnly(true);
    for (const char* c : {"CodigoPessoaOriginal", "PodeAlterar", "ControlaStyle"})
        ds.FieldByName(c).SetVisible(false);
    ds.SetEvento(fw::Evento::BeforeInsert, [this](fw::TnClientDataSet&) {
        if (!carregando_) throw fw::ENError("Não é permitido incluir registro nesta tabela!");
    });
    ds.SetEvento(fw::Evento::AfterPost, [this](fw::TnClientDataSet&) {
        if (!carregando_) Param("pTeveAlteracao").SetValue("1");
    });
    // An account already related keeps its person; another takes the style of a change.
    ds.FieldByName("CodigoPessoa").SetOnValidate([this](fw::TnField& campo) {
        if (carregando_) return;
        auto& grade = campo.DataSet();
        if (!grade.FieldByName("PodeAlterar").AsBool())
            throw fw::EnField("CodigoPessoa",
                              "Esta conta já pertence a uma pessoa do grupo e não pode ser alterada.");
        const auto& original = grade.FieldByName("CodigoPessoaOriginal");
        const bool mudou = campo.IsNull() != original.IsNull() ||
                           (!campo.IsNull() && campo.AsInteger() != original.AsInteger());
        fw::GravarAutomatico(grade.FieldByName("ControlaStyle"), Variant(mudou ? 1 : 2));
    });
}

void TVornDPManutencaoContaCtbGeral::DepoisConfigurar() {
    TnDMPowerParam::DepoisConfigurar();
    if (auto* salvar = FindAction("ActSalvarProcesso"))
        salvar->SetOnExecute([this](fw::TnAction&) { SalvarRelacionamentos(); });
    if (auto* cancelar = FindAction("ActCancelarProcesso"))
        cancelar->SetOnExecute([this](fw::TnAction&) {
            if (!Resultado("nClientDataSet").IsEmpty()) Executar();
            Param("pTeveAlteracao").SetValue("0");
        });
    Param("pTeveAlteracao").SetValue("0");
}

void TVornDPManutencaoContaCtbGeral::ValidarDado() {
    TnDMPowerParam::ValidarDado();
    CodigoEmpresa = fw::InteiroOuZero(Param("pCodigoEmpresa").GetAsString());
    TipoConta = fw::InteiroOuZero(Param("pTipoConta").GetAsString());
    if (TipoConta == 0) TipoConta = 1;
    TipoPesquisa = fw::InteiroOuZero(Param("pTipoPesquisa").GetAsString());
    if (TipoPesquisa == 0) TipoPesquisa = 1;
    TipoOperacao = fw::InteiroOuZero(Param("pTipoOperacao").GetAsString());
    const auto usa = fw::TnDMSQLDataSet(GetSessao().GetConexao())
                         .PegarValorCampo("CFGEMPRESAGEM", "USAGRUPESSOAPADRAO", "CODIGOEMPRESA = :p",
                                          {Variant(CodigoEmpresa)});
    if (usa.IsNull() || usa.AsString() != "1")
        throw fw::ENError("Esta empresa não usa grupo de clientes/fornecedores!");
}

int TVornDPManutencaoContaCtbGeral::Propor(const std::string& descricao) {
    if (TipoPesquisa == 1) {
        const auto it = porNome_.find(descricao);
        return it == porNome_.end() ? 0 : pessoas_[it->second].codigo;
    }
    // "." + key found in a person's name key means one of its word keys begins with the key: the index finds
    // those persons by a range of the sorted word keys, never by a walk over the whole group.
    const auto melhor = palavras_.Melhor(ChavesPalavrasMCG(descricao));
    return melhor ? pessoas_[*melhor].codigo : 0;
}

void TVornDPManutencaoContaCtbGeral::ExecutarProcesso() {
    TnDMPowerParam::ExecutarProcesso();
    auto& con = GetSessao().GetConexao();
    auto& ds = Resultado("nClientDataSet");
    ds.SetFiltered(false);
    ds.SetOnFilterRecord(nullptr);
    ds.EmptyDataSet();
    const fw::TnDMSQLDataSet sql(con);
    const auto cfg = sql.PegarValoresCampo("CFGPLANOESPEC", "CLASSIFCLIENTE, CLASSIFFORNEC, CODIGOGRUPESSOA",
                                           "CODIGOEMPRESA = :p", {Variant(CodigoEmpresa)});
    const bool fornecedores = TipoConta == 1;
    const Variant classif = cfg.empty() ? Variant() : cfg[fornecedores ? 1 : 0];
    const std::string palavra = fornecedores ? "fornecedores" : "clientes";
    const std::string coluna = fornecedores ? "CONTACTBFOR" : "CONTACTBCLI";
    auto& progresso = Progresso();
    progresso.Iniciar(0,
                      fornecedores ? "Criando lista de Fornecedores ..." : "Criando lista de Clientes ...");
    if (classif.IsNull() || fw::Trim(classif.AsString()).empty())
        throw fw::EnParam("pTipoConta",
                          "A classificação para " + palavra +
                              " não está configurada nesta empresa!\r\nVerifique a configuração do "
                              "plano de contas.");
    // The group whose reservations the correction reads: the standard chart's when the company follows it.
    const auto grupoPadrao = fw::PegarGrupoPessoaEmpresa(con, CodigoEmpresa);
    const Variant grupo = grupoPadrao.usaGrupoPadrao ? Variant(grupoPadrao.grupo) : cfg[2];
    if (grupo.IsNull())
        throw fw::EnParam("pTipoConta",
                          "O grupo de pessoa não está configurado nesta empresa!\r\nVerifique a "
                          "configuração do plano de contas.");
    pessoas_.clear();
    palavras_.Limpar();
    porNome_.clear();
    // The whole group, in tax-number order: the proposals and the existing relations read it all.
    std::unordered_map<std::int64_t, int> dono;
    const auto rsLaco1 =
        fw::ExecutarSQL(con,
                        fmt::format("SELECT P.CODIGOPESSOA, P.NOMEPESSOA, G.{} FROM GRUPESSOACONTACTB "
                                    "G JOIN PESSOA P ON G.CODIGOPESSOA = P.CODIGOPESSOA WHERE "
                                    "G.CODIGOGRUPESSOA = :pCodigoGrupo ORDER BY P.INSCRFEDERAL, "
                                    "P.CODIGOPESSOA",
                                    coluna),
                        {grupo});
    for (const auto& l : rsLaco1->Linhas()) {
        PessoaMCG p{l[0].AsInt(), l[1].IsNull() ? "" : l[1].AsString(), l[2].IsNull() ? 0 : l[2].AsInt64()};
        if (TipoPesquisa == 2) palavras_.Adicionar(pessoas_.size(), ChavesPalavrasMCG(p.nome));
        porNome_.emplace(p.nome, pessoas_.size());
        if (p.conta != 0) dono.emplace(p.conta, p.codigo);
        pessoas_.push_back(std::move(p));
    }
    palavras_.Preparar();
    const auto pai = fw::RetirarUltimoNivelClassificacao(classif.AsString());
    std::vector<Variant> valores{Variant(CodigoEmpresa), Variant(pai)};
    const auto contas =
        fw::ExecutarSQL(con,
                        "SELECT CONTACTB, DESCRCONTA FROM PLANOESPEC WHERE CODIGOEMPRESA = :pEmpresa AND "
                        "TIPOCONTA = 2 AND (CLASSIFCONTA = :pPai OR CLASSIFCONTA LIKE :pFilhas) "
                        "ORDER BY CONTACTB",
                        {Variant(CodigoEmpresa), Variant(pai), Variant(pai + ".%")});
    carregando_ = true;
    struct Fim {
        TVornDPManutencaoContaCtbGeral& p;
        ~Fim() { p.carregando_ = false; }
    } fim{*this};
    ds.DisableControls();
    progresso.Iniciar(static_cast<std::int64_t>(contas->RecordCount()), "Relacionando contas...");
    for (const auto& l : contas->Linhas()) {
        progresso.Avancar();
        const auto conta = l[0].AsInt64();
        const auto descr = l[1].IsNull() ? std::string() : l[1].AsString();
        ds.Append();
        fw::GravarAutomatico(ds.FieldByName("ContaCtb"), Variant(conta));
        fw::GravarAutomatico(ds.FieldByName("DescrConta"), Variant(fw::CortarUTF8(descr, 50)));
        ds.FieldByName("PodeAlterar").SetValue(Variant(true));
        ds.FieldByName("ControlaStyle").SetValue(Variant(2));
        if (const auto it = dono.find(conta); it != dono.end()) {
            ds.FieldByName("PodeAlterar").SetValue(Variant(false));
            ds.FieldByName("ControlaStyle").SetValue(Variant(0));
            ds.FieldByName("CodigoPessoa").SetValue(Variant(it->second));
        } else if (const int proposta = Propor(descr); proposta != 0) {
            ds.FieldByName("CodigoPessoa").SetValue(Variant(proposta));
            ds.FieldByName("ControlaStyle").SetValue(Variant(1));
        }
        ds.Post();
    }
    ds.EnableControls();
    AplicarOperacao();
    ds.First();
    // The result form, where there is one, makes the grid read-only or editable by the operation.
    if (FindAction("nActConfigurarGrid") != nullptr) ExecutarAction("nActConfigurarGrid");
    Param("pTeveAlteracao").SetValue("0");
}

void TVornDPManutencaoContaCtbGeral::AplicarOperacao() {
    auto& ds = Resultado("nClientDataSet");
    ds.FieldByName("CodigoPessoa").SetReadOnly(TipoOperacao == 1);
    ds.SetFiltered(false);
    if (TipoOperacao == 1 || TipoOperacao == 2) {
        const bool pode = TipoOperacao == 2;
        ds.SetOnFilterRecord(
            [pode](fw::TnClientDataSet& d) { return d.FieldByName("PodeAlterar").AsBool() == pode; });
        ds.SetFiltered(true);
    }
}

void TVornDPManutencaoContaCtbGeral::SalvarRelacionamentos() {
    auto& ds = Resultado("nClientDataSet");
    if (ds.State() != fw::EstadoDataSet::Browse) ds.Post();
    struct Fim {
        TVornDPManutencaoContaCtbGeral& p;
        ~Fim() { p.Param("pTeveAlteracao").SetValue("0"); }
    } fim{*this};
    std::vector<TVornDPManutencaoContaCtb::ContaPessoa> linhas;
    for (ds.First(); !ds.Eof(); ds.Next())
        if (ds.FieldByName("ControlaStyle").AsInteger() == 1 && !ds.FieldByName("CodigoPessoa").IsNull())
            linhas.push_back(
                {ds.FieldByName("ContaCtb").AsInt64(), ds.FieldByName("CodigoPessoa").AsInteger()});
    // A save that changes nothing says so: the grid's "saved" alone would read as done.
    if (linhas.empty()) {
        MsgTree(fw::TipoMensagem::Informacao, "Nenhuma conta com pessoa proposta ou alterada para salvar.");
        return;
    }
    auto& progresso = Progresso();
    progresso.Iniciar(static_cast<std::int64_t>(linhas.size()), "Atualizando dados...");
    auto dm = fw::CriarDMNovo("TVornDPManutencaoContaCtb");
    auto& correcao = dynamic_cast<TVornDPManutencaoContaCtb&>(*dm);
    // No question per account: an existing reserved account takes the movement.
    correcao.SetAutomatico(true);
    correcao.Param("pCodigoEmpresa").SetAsInteger(CodigoEmpresa);
    // One list: accounts that share no code are moved by one set of statements.
    correcao.ExecutarContas(linhas, [&](const TVornDPManutencaoContaCtb::ContaPessoa& c,
                                        const TVornDPManutencaoContaCtb::LinhasConta& mensagens) {
        for (const auto& [tipo, texto] : mensagens)
            MsgTree(tipo, fmt::format("Conta {}: {}", c.conta, texto));
        progresso.Avancar();
    });
}

static const fw::RegistrarClasse<TVornDPManutencaoContaCtbGeral> regDPManutencaoContaCtbGeral{
    "TVornDPManutencaoContaCtbGeral", "TnDMPowerParam",
    fw::AcoesDoProcesso(kDeclDPManutencaoContaCtbGeral, "TVornDPManutencaoContaCtbGeral")};

} // namespace vorn
