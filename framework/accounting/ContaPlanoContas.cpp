#include "framework/accounting/ContaPlanoContas.h"

#include "framework/accounting/MensagensPlano.h"
#include "framework/base/Data.h"
#include "framework/base/Texto.h"
#include "framework/data/Dicionario.h"
#include "framework/db/RotinasSQL.h"
#include "framework/messages/Excecoes.h"

#include <algorithm>
#include <fmt/format.h>

namespace fw {
namespace {

TnFieldDefinicao CampoListaConta(std::string caption, std::string valores, std::string grupo,
                                 bool obrigatorio = true) {
    return {.caption = std::move(caption),
            .tipo = TipoCampo::Smallint,
            .required = obrigatorio,
            .listaValores = std::move(valores),
            .captionGrupo = std::move(grupo)};
}

TnFieldDefinicao CampoTaxaConta(std::string caption, std::string formato, std::string erro) {
    return {.caption = std::move(caption),
            .tipo = TipoCampo::FMTBcd,
            .precisao = 18,
            .escala = 2,
            // Greater than -1 at two decimal places.
            .minimo = Variant(Decimal::Parse("-0.99")),
            .maximo = Variant(Decimal(100)),
            .mensagemErro = std::move(erro),
            .displayFormat = std::move(formato),
            .captionGrupo = "Conta Contábil"};
}

CampoTela CampoSimNaoConta(std::string nome, std::string caption) {
    return CampoDefinido(std::move(nome), DefinicaoSimNao(std::move(caption), "0", {}, "IFRS"));
}

constexpr const char* kRegraImobilizadoConta = "AND([IGUAL ( TIPOCONTA, 2), IGUAL ( CONTAIMOB, \"1\")])";
constexpr const char* kRegraEncargoConta =
    "AND([IGUAL ( TIPOCONTA, 2), IGUAL (CONTAIMOB , \"1\"), NOT(IGUAL (TIPOENCARGO, 1))])";
constexpr const char* kCamposImobilizadoConta[] = {"CONTAIMOB", "NATURIMOB", "TIPOENCARGO", "TAXAENCARGO",
                                                   "LIMITEENCARGO"};

// An import leaves plan codes out (every one in a company chart): a post fills them from the chart's plans.
void AdicionarDemonstrativosConta(std::vector<CampoTela>& c, bool padrao) {
    for (const auto& d : kDemonstrativosConta) {
        const std::string nome = d.nome;
        auto plano = GetDefinicao("CODIGODRE");
        plano.visible = false;
        plano.naoImportar = !padrao || nome == "DRE" || nome == "DRA" || nome == "DOAR" || nome == "DVA";
        plano.captionGrupo = "Demonstrações Contábeis";
        plano.camposLigacao = "CODIGO" + nome;
        if (!padrao && (nome == "DOAR" || nome == "DFCD" || nome == "DFCI" || nome == "DLPA"))
            plano.caption = nome;
        c.push_back(CampoDefinido("CODIGO" + nome, plano));
        auto linha = GetDefinicao("CONTADRE");
        linha.captionGrupo = "Demonstrações Contábeis";
        linha.camposLigacao = "CODIGO" + nome + ";CONTA" + nome;
        if (nome != "DRE") linha.caption = "Conta " + nome;
        if (padrao && nome == "DOAR") linha.hint = "Informe o código da conta do plano de DOAR";
        if (padrao && nome == "DLPA") linha.hint = "Informe o código da Conta DLPA";
        c.push_back(CampoDefinido("CONTA" + nome, linha));
    }
}

} // namespace

bool CampoAlterado(const TnField& campo) {
    return !(campo.Value() == campo.OldValue());
}

void SugerirApelidoConta(TnClientDataSet& ds) {
    if (!ds.EmEdicao()) return;
    const auto& descr = ds.FieldByName("DESCRCONTA");
    auto& apelido = ds.FieldByName("APELIDOCONTA");
    if (Trim(apelido.AsString()).empty() || CampoAlterado(descr))
        apelido.SetValue(descr.IsNull() ? Variant() : Variant(SugerirApelido(descr.AsString(), 10)));
}

std::vector<CampoTela> CamposConta(TnTipoPlanoConta tipo) {
    const bool padrao = tipo == TnTipoPlanoConta::ntpcPadrao;
    // The hints are the standard chart screen's.
    const auto dica = [padrao](const char* texto) { return padrao ? std::string(texto) : std::string(); };
    std::vector<CampoTela> c;
    c.push_back(CampoDefinido("TIPOCONTA", CampoListaConta("Tipo", "Sintética=1;Analítica=2", {})));
    c.push_back(CampoDefinido("CLASSIFCONTA", {.caption = "Classificação",
                                               .hint = dica("Informe a classificação contábil"),
                                               .tipo = TipoCampo::String,
                                               .tamanho = 30,
                                               .required = true,
                                               .caracteresAceitos = ".0123456789"}));
    c.push_back(CampoDefinido("DESCRCONTA", {.caption = "Descrição",
                                             .hint = dica("Descrição da conta contábil"),
                                             .tipo = TipoCampo::String,
                                             .tamanho = 50,
                                             .required = true}));
    auto calc = CampoListaConta("Tipo Cálculo", "Normal=1;Calculada=2", "Conta Contábil", false);
    calc.hint = dica("Informe \"Calculada\" para habilitar o cadastro de contas calculadas, caso contrário "
                     "informe \"Normal\"");
    calc.padrao = Variant(1);
    calc.regras.habilitado = "IGUAL ( TIPOCONTA, 1 )";
    calc.regras.requerido = "IGUAL ( TIPOCONTA, 1 )";
    c.push_back(CampoDefinido("TIPOCONTACALC", calc));
    c.push_back(CampoDefinido(
        "EMITIRBALANCO", CampoListaConta("Entra no Balanço",
                                         "Sim=1;Não Exibir, mas Calcular Valores=2;Não Exibir e Não Calcular "
                                         "Valores=3;Não se Aplica=9;Sim, Sempre=10",
                                         "Conta Contábil")));
    c.push_back(CampoDefinido("NATURSALDO",
                              CampoListaConta("Natureza Saldo", "Débito=1;Crédito=-1", "Conta Contábil")));
    c.push_back(
        CampoDefinido("CTRLSALDO", CampoListaConta("Controle Saldo", "Diário=1;Mensal=2;Não Controla=3",
                                                   "Conta Contábil")));
    c.push_back(
        CampoDefinido("TIPOCOTACAO",
                      CampoListaConta("Tipo Cotação", "Compra=2;Venda=3;Não se Aplica=1", "Conta Contábil")));
    auto cotacao = CampoListaConta("Cotação",
                                   "Cotação do Dia=2;Mensal=3;Cotação pela Média=4;Bimestral=5;Trimestral=6;"
                                   "Quadrimestral=7;Semestral=8;Anual=9;Final=10;Não se Aplica=1",
                                   "Conta Contábil", false);
    cotacao.regras.requerido = "DIFERENTE (TIPOCOTACAO , 1)";
    cotacao.regras.valorForcado = "IF(IGUAL(TIPOCOTACAO, 1), 1, COTACAO)";
    c.push_back(CampoDefinido("COTACAO", cotacao));
    c.push_back(CampoDefinido("CONTAIMOB", {.caption = "Controle Patrimonial",
                                            .tipo = TipoCampo::String,
                                            .tamanho = 1,
                                            .required = true,
                                            .listaValores = "Sim=1;Não=0;Ativo Biológico=2",
                                            .captionGrupo = "Conta Contábil"}));
    auto naturImob =
        CampoListaConta("Natureza Conta Imobilizado", "Débito=1;Crédito=-1", "Conta Contábil", false);
    naturImob.regras.habilitado = kRegraImobilizadoConta;
    naturImob.regras.requerido = kRegraImobilizadoConta;
    c.push_back(CampoDefinido("NATURIMOB", naturImob));
    auto encargo = CampoListaConta("Tipo Encargo", "Nenhum=1;Depreciação=2;Amortização=3;Exaustão=4",
                                   "Conta Contábil", false);
    encargo.regras.habilitado = kRegraImobilizadoConta;
    encargo.regras.requerido = kRegraImobilizadoConta;
    c.push_back(CampoDefinido("TIPOENCARGO", encargo));
    auto taxa = CampoTaxaConta("Taxa Encargo", "##0.00", "Valor Taxa do Encargo Inválido!");
    taxa.regras.habilitado = kRegraEncargoConta;
    taxa.regras.requerido = kRegraEncargoConta;
    c.push_back(CampoDefinido("TAXAENCARGO", taxa));
    auto limite = CampoTaxaConta(padrao ? "Limite Encargo" : "Limite do Encargo", "#,##0.00",
                                 "Valor Limite do Encargo Inválido!");
    limite.regras = taxa.regras;
    // A limit per account: their sum over a chart means nothing.
    auto campoLimite = CampoDefinido("LIMITEENCARGO", limite);
    campoLimite.totalizar = false;
    c.push_back(std::move(campoLimite));
    AdicionarDemonstrativosConta(c, padrao);
    c.push_back(CampoDefinido("APELIDOCONTA", {.caption = "Apelido Conta",
                                               .hint = dica("Informe um apelido para a conta"),
                                               .tipo = TipoCampo::String,
                                               .tamanho = 30,
                                               .required = true,
                                               .upperCase = true,
                                               .captionGrupo = "Conta Contábil"}));
    c.push_back(
        CampoDefinido("DATAHORACADAST", {.caption = "Data Hora Cadastro",
                                         .hint = dica("Data e hora da última alteração/inclusão da conta"),
                                         .tipo = TipoCampo::DateTime,
                                         .required = true,
                                         .visible = false,
                                         .readOnly = true,
                                         .naoImportar = true}));
    auto usuario = GetDefinicao("CODIGOUSUARIO");
    usuario.visible = false;
    usuario.readOnly = true;
    usuario.naoImportar = true;
    c.push_back(CampoDefinido("CODIGOUSUARIO", usuario));
    c.push_back(CampoDefinido("TIPOCONTROLECONTABIL",
                              {.caption = "Tipo de Controle Contábil",
                               .hint = dica("Informe qual será o tipo de controle contábil para a conta"),
                               .tipo = TipoCampo::String,
                               .tamanho = 2,
                               .required = true,
                               .padrao = Variant("LN"),
                               .listaValores = "Ambos=LN;Societário=LS;Fiscal=LF",
                               .captionGrupo = "IFRS"}));
    c.push_back(CampoSimNaoConta("AJUSTEVALORPRESENTE", "Ajuste a Valor Presente"));
    TnFieldDefinicao ajuste{
        .caption = "Taxa padrão para Ajuste",
        .hint = dica("Informe qual será a taxa padrão utilizada para o ajuste a Valor Presente"),
        .tipo = TipoCampo::FMTBcd,
        .precisao = 18,
        .escala = 2,
        .displayFormat = "#.00",
        .captionGrupo = "IFRS"};
    ajuste.regras.habilitado = "IGUAL ( AJUSTEVALORPRESENTE, \"1\")";
    ajuste.regras.requerido = "IGUAL ( AJUSTEVALORPRESENTE, \"1\")";
    c.push_back(CampoDefinido("TAXAPADRAOAJUSTE", ajuste));
    c.push_back(CampoSimNaoConta("AJUSTEPATRIMONIAL", "Ajuste de Avaliação Patrimonial"));
    c.push_back(CampoSimNaoConta("IMPAIRMENT", "Teste de Impairment"));
    return c;
}

void AplicarValoresConta(TnClientDataSet& ds, const TnUtilDemonstContabil& demonstrativos, int tipoGrupo,
                         std::int64_t usuario) {
    const auto gravar = [&ds](const std::string& campo, const Variant& valor) {
        GravarAutomatico(ds.FieldByName(campo), valor);
    };
    const bool analitica = ds.FieldByName("TIPOCONTA").AsInteger() == kContaAnalitica;
    if (ds.FieldByName("CONTAIMOB").AsString() != "1" || !analitica) {
        gravar("NATURIMOB", Variant(1));
        gravar("TIPOENCARGO", Variant(1));
        gravar("TAXAENCARGO", Variant(Decimal(0)));
        gravar("LIMITEENCARGO", Variant(Decimal(0)));
    } else if (ds.FieldByName("TIPOENCARGO").AsInteger() == 1) {
        gravar("TAXAENCARGO", Variant(Decimal(0)));
        gravar("LIMITEENCARGO", Variant(Decimal(0)));
    }
    if (ds.State() == EstadoDataSet::Insert || ds.Modified()) {
        gravar("DATAHORACADAST", Variant(DataHora::Agora()));
        gravar("CODIGOUSUARIO", Variant(usuario));
    }
    // Disabled lines are cleared too: the chart's plans decide them.
    for (const auto& d : kDemonstrativosConta) {
        const std::string plano = std::string("CODIGO") + d.nome;
        const std::string linha = std::string("CONTA") + d.nome;
        if (demonstrativos.UsaDemonst(d.tipo)) {
            gravar(plano, Variant(demonstrativos.CodigoDemonst(d.tipo)));
            if (!TnUtilDemonstContabil::PegarComparador(d.tipo)(tipoGrupo)) gravar(linha, Variant());
        } else {
            gravar(plano, Variant());
            gravar(linha, Variant());
        }
    }
    if (analitica) gravar("TIPOCONTACALC", Variant(1));
    if (ds.FieldByName("AJUSTEVALORPRESENTE").AsString() == "0") gravar("TAXAPADRAOAJUSTE", Variant());
}

void ValidarDemonstrativosConta(TnClientDataSet& ds, const TnUtilDemonstContabil& demonstrativos,
                                const TnDMSQLDataSet& sql) {
    for (const auto& d : kDemonstrativosConta) {
        if (!demonstrativos.UsaDemonst(d.tipo)) continue;
        const std::string linha = std::string("CONTA") + d.nome;
        const auto& plano = ds.FieldByName(std::string("CODIGO") + d.nome);
        if (!plano.IsNull() && plano.AsInteger() != demonstrativos.CodigoDemonst(d.tipo))
            throw EnField(linha, fmt::format(fmt::runtime(msg::VornSPlanosContaDemContDiferente), d.nome));
        const auto& conta = ds.FieldByName(linha);
        if (conta.IsNull()) continue;
        const auto tipo =
            sql.PegarValorCampo("DRE", "TIPOCONTADRE", "CODIGODRE = :pPlano AND CONTADRE = :pLinha",
                                {plano.Value(), conta.Value()});
        if (tipo.IsNull() || tipo.AsInt() != 1)
            throw EnField(linha,
                          fmt::format(fmt::runtime(msg::VornSValidarContaDemonstContabNormal), d.nome));
    }
}

bool ImobilizadoAlterado(const TnClientDataSet& ds) {
    return std::any_of(std::begin(kCamposImobilizadoConta), std::end(kCamposImobilizadoConta),
                       [&](const char* c) { return CampoAlterado(ds.FieldByName(c)); });
}

} // namespace fw
