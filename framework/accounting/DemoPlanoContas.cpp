#include "framework/accounting/DemoPlanoContas.h"

#include "framework/base/Erros.h"
#include "framework/base/Texto.h"
#include "framework/db/RowSet.h"
#include "framework/dm/Instancias.h"
#include "framework/dm/TnDMClientDataSet.h"
#include "framework/session/Sessao.h"

#include <fmt/format.h>

#include <initializer_list>
#include <optional>
#include <set>

namespace fw::demo {
namespace {

// A title of the fourth level and the analytic accounts under it.
struct SubgrupoDemo {
    const char* classificacao;
    const char* descricao;
    std::initializer_list<const char*> contas;
};

// Titles of the first three levels.
struct TituloDemo {
    const char* classificacao;
    const char* descricao;
};

const TituloDemo kTitulosDemo[] = {
    {"1", "ATIVO"},
    {"1.1", "ATIVO CIRCULANTE"},
    {"1.1.1", "DISPONIBILIDADES"},
    {"1.1.2", "CRÉDITOS"},
    {"1.1.3", "ESTOQUES"},
    {"1.1.4", "DESPESAS DO EXERCÍCIO SEGUINTE"},
    {"1.2", "ATIVO NÃO CIRCULANTE"},
    {"1.2.1", "REALIZÁVEL A LONGO PRAZO"},
    {"1.2.2", "INVESTIMENTOS"},
    {"1.2.3", "IMOBILIZADO"},
    {"1.2.4", "INTANGÍVEL"},
    {"2", "PASSIVO"},
    {"2.1", "PASSIVO CIRCULANTE"},
    {"2.1.1", "OBRIGAÇÕES COM FORNECEDORES"},
    {"2.1.2", "OBRIGAÇÕES TRABALHISTAS"},
    {"2.1.3", "OBRIGAÇÕES TRIBUTÁRIAS"},
    {"2.1.4", "EMPRÉSTIMOS E FINANCIAMENTOS"},
    {"2.2", "PASSIVO NÃO CIRCULANTE"},
    {"2.2.1", "EXIGÍVEL A LONGO PRAZO"},
    {"2.3", "PATRIMÔNIO LÍQUIDO"},
    {"2.3.1", "CAPITAL SOCIAL"},
    {"2.3.2", "RESERVAS"},
    {"2.3.3", "LUCROS OU PREJUÍZOS ACUMULADOS"},
    {"3", "RECEITAS"},
    {"3.1", "RECEITA OPERACIONAL BRUTA"},
    {"3.1.1", "VENDAS E SERVIÇOS"},
    {"3.2", "DEDUÇÕES DA RECEITA BRUTA"},
    {"3.2.1", "IMPOSTOS E DEVOLUÇÕES"},
    {"4", "CUSTOS"},
    {"4.1", "CUSTOS DAS VENDAS E SERVIÇOS"},
    {"4.1.1", "CUSTOS DE PRODUÇÃO"},
    {"4.1.2", "CUSTOS DAS MERCADORIAS"},
    {"5", "DESPESAS OPERACIONAIS"},
    {"5.1", "DESPESAS ADMINISTRATIVAS"},
    {"5.1.1", "DESPESAS COM PESSOAL"},
    {"5.1.2", "DESPESAS GERAIS"},
    {"5.1.3", "DESPESAS TRIBUTÁRIAS"},
    {"5.2", "DESPESAS COMERCIAIS"},
    {"5.2.1", "DESPESAS DE VENDAS"},
    {"5.3", "RESULTADO FINANCEIRO"},
    {"5.3.1", "DESPESAS FINANCEIRAS"},
    {"5.3.2", "RECEITAS FINANCEIRAS"},
    {"6", "OUTRAS RECEITAS E DESPESAS"},
    {"6.1", "RESULTADO NÃO OPERACIONAL"},
    {"6.1.1", "GANHOS E PERDAS DE CAPITAL"},
    {"7", "APURAÇÃO DO RESULTADO"},
    {"7.1", "RESULTADO DO EXERCÍCIO"},
    {"7.1.1", "APURAÇÃO"},
    {"8", "CONTAS DE COMPENSAÇÃO ATIVAS"},
    {"8.1", "COMPENSAÇÃO ATIVA"},
    {"8.1.1", "BENS E VALORES DE TERCEIROS"},
    {"9", "CONTAS DE COMPENSAÇÃO PASSIVAS"},
    {"9.1", "COMPENSAÇÃO PASSIVA"},
    {"9.1.1", "RESPONSABILIDADES POR BENS DE TERCEIROS"},
};

const SubgrupoDemo kSubgruposDemo[] = {
    {"1.1.1.01", "CAIXA", {"Caixa Geral", "Fundo Fixo de Caixa", "Caixa Filial"}},
    {"1.1.1.02",
     "BANCOS CONTA MOVIMENTO",
     {"Banco do Brasil S.A.", "Caixa Econômica Federal", "Banco Itaú S.A.", "Banco Bradesco S.A.",
      "Banco Santander S.A.", "Sicredi", "Sicoob", "Banco Inter S.A."}},
    {"1.1.1.03",
     "APLICAÇÕES FINANCEIRAS",
     {"CDB Banco do Brasil", "Fundo DI Itaú", "Poupança Caixa", "LCA Sicredi", "Tesouro Selic"}},
    {"1.1.2.01", "CLIENTES", {"Clientes Diversos", "Clientes - Exportação", "Cartões de Crédito a Receber"}},
    {"1.1.2.02",
     "OUTROS CRÉDITOS",
     {"Adiantamentos a Fornecedores", "Adiantamentos de Salários", "Adiantamentos de Férias",
      "Empréstimos a Sócios", "Cheques em Cobrança", "Títulos a Receber"}},
    {"1.1.2.03",
     "TRIBUTOS A RECUPERAR",
     {"ICMS a Recuperar", "IPI a Recuperar", "PIS a Recuperar", "COFINS a Recuperar", "IRRF a Compensar",
      "CSLL a Compensar", "INSS a Compensar"}},
    {"1.1.2.04", "(-) PERDAS ESTIMADAS", {"(-) Perdas Estimadas Créd. Liquidação Duvidosa"}},
    {"1.1.3.01",
     "ESTOQUES",
     {"Mercadorias para Revenda", "Matérias-Primas", "Produtos em Elaboração", "Produtos Acabados",
      "Materiais de Embalagem", "Materiais de Consumo", "Importações em Andamento"}},
    {"1.1.4.01",
     "DESPESAS ANTECIPADAS",
     {"Seguros a Apropriar", "Assinaturas a Apropriar", "Juros a Apropriar",
      "Aluguéis Pagos Antecipadamente"}},
    {"1.2.1.01",
     "CRÉDITOS A LONGO PRAZO",
     {"Depósitos Judiciais", "Empréstimos Compulsórios", "Créditos com Pessoas Ligadas",
      "Tributos Diferidos"}},
    {"1.2.2.01",
     "PARTICIPAÇÕES SOCIETÁRIAS",
     {"Participações em Controladas", "Participações em Coligadas", "Outros Investimentos",
      "Propriedades para Investimento"}},
    {"1.2.3.01",
     "BENS EM OPERAÇÃO",
     {"Terrenos", "Edificações", "Máquinas e Equipamentos", "Móveis e Utensílios", "Veículos",
      "Computadores e Periféricos", "Instalações", "Ferramentas", "Benfeitorias em Imóveis de Terceiros"}},
    {"1.2.3.02",
     "(-) DEPRECIAÇÃO ACUMULADA",
     {"(-) Depreciação de Edificações", "(-) Depreciação de Máquinas e Equipamentos",
      "(-) Depreciação de Móveis e Utensílios", "(-) Depreciação de Veículos",
      "(-) Depreciação de Computadores e Periféricos", "(-) Depreciação de Instalações"}},
    {"1.2.3.03",
     "IMOBILIZADO EM ANDAMENTO",
     {"Construções em Andamento", "Importações de Máquinas em Andamento"}},
    {"1.2.4.01",
     "ATIVOS INTANGÍVEIS",
     {"Marcas e Patentes", "Softwares", "Direitos de Uso", "(-) Amortização Acumulada"}},
    {"2.1.1.01", "FORNECEDORES", {"Fornecedores Diversos", "Fornecedores - Importação"}},
    {"2.1.2.01",
     "SALÁRIOS E ENCARGOS",
     {"Salários a Pagar", "Pró-Labore a Pagar", "INSS a Recolher", "FGTS a Recolher", "Férias a Pagar",
      "13º Salário a Pagar", "Rescisões a Pagar", "Contribuição Sindical a Recolher",
      "Pensão Alimentícia a Pagar"}},
    {"2.1.3.01",
     "IMPOSTOS A RECOLHER",
     {"ICMS a Recolher", "IPI a Recolher", "PIS a Recolher", "COFINS a Recolher", "ISS a Recolher",
      "Simples Nacional a Recolher", "IRPJ a Recolher", "CSLL a Recolher", "IRRF a Recolher",
      "CSRF a Recolher", "ISS Retido a Recolher"}},
    {"2.1.3.02", "PARCELAMENTOS", {"Parcelamento de Tributos Federais", "Parcelamento de ICMS"}},
    {"2.1.4.01",
     "EMPRÉSTIMOS BANCÁRIOS",
     {"Capital de Giro - Banco do Brasil", "Capital de Giro - Itaú", "Conta Garantida - Bradesco",
      "Financiamento de Veículos", "BNDES - Finame", "(-) Encargos Financeiros a Transcorrer"}},
    {"2.1.4.02",
     "OUTRAS OBRIGAÇÕES",
     {"Adiantamentos de Clientes", "Aluguéis a Pagar", "Energia Elétrica a Pagar", "Telefone a Pagar",
      "Lucros a Distribuir", "Contas a Pagar Diversas"}},
    {"2.2.1.01",
     "OBRIGAÇÕES A LONGO PRAZO",
     {"Empréstimos a Longo Prazo", "Financiamentos a Longo Prazo", "Parcelamentos a Longo Prazo",
      "Mútuos com Sócios"}},
    {"2.3.1.01", "CAPITAL", {"Capital Subscrito", "(-) Capital a Integralizar"}},
    {"2.3.2.01",
     "RESERVAS DE LUCROS",
     {"Reserva Legal", "Reserva Estatutária", "Reserva de Lucros a Realizar",
      "Reserva de Incentivos Fiscais"}},
    {"2.3.3.01", "RESULTADOS ACUMULADOS", {"Lucros Acumulados", "(-) Prejuízos Acumulados"}},
    {"3.1.1.01",
     "RECEITA DE VENDAS",
     {"Venda de Mercadorias", "Venda de Produtos", "Venda de Mercadorias - Exportação", "Venda de Sucata"}},
    {"3.1.1.02",
     "RECEITA DE SERVIÇOS",
     {"Prestação de Serviços", "Serviços de Assessoria", "Serviços de Manutenção"}},
    {"3.2.1.01",
     "(-) DEDUÇÕES",
     {"(-) ICMS sobre Vendas", "(-) PIS sobre Faturamento", "(-) COFINS sobre Faturamento",
      "(-) ISS sobre Serviços", "(-) Simples Nacional", "(-) Devoluções de Vendas",
      "(-) Descontos Incondicionais"}},
    {"4.1.1.01",
     "CUSTOS DE PRODUÇÃO",
     {"Matéria-Prima Consumida", "Mão de Obra Direta", "Encargos sobre Mão de Obra Direta",
      "Energia Elétrica Industrial", "Manutenção Industrial", "Depreciação Industrial"}},
    {"4.1.2.01",
     "CUSTO DAS MERCADORIAS VENDIDAS",
     {"Custo das Mercadorias Vendidas", "Custo dos Produtos Vendidos", "Custo dos Serviços Prestados"}},
    {"5.1.1.01",
     "PESSOAL",
     {"Salários e Ordenados", "Pró-Labore", "Férias", "13º Salário", "INSS", "FGTS", "Vale-Transporte",
      "Vale-Refeição", "Assistência Médica", "Treinamentos", "Indenizações Trabalhistas"}},
    {"5.1.2.01",
     "OCUPAÇÃO",
     {"Aluguéis", "Condomínios", "Energia Elétrica", "Água e Esgoto", "IPTU", "Manutenção Predial",
      "Segurança e Vigilância", "Limpeza e Conservação"}},
    {"5.1.2.02",
     "SERVIÇOS DE TERCEIROS",
     {"Honorários Contábeis", "Honorários Advocatícios", "Consultorias", "Serviços de Informática",
      "Fretes e Carretos", "Correios e Malotes"}},
    {"5.1.2.03",
     "DESPESAS GERAIS",
     {"Telefone e Internet", "Material de Expediente", "Material de Limpeza", "Combustíveis",
      "Viagens e Estadias", "Seguros", "Despesas com Veículos", "Depreciações", "Amortizações", "Doações",
      "Despesas Legais e Cartorárias", "Assinaturas e Anuidades"}},
    {"5.1.3.01",
     "TRIBUTOS E TAXAS",
     {"Impostos e Taxas Diversas", "Taxas Municipais", "IPVA", "Multas Fiscais",
      "Contribuição Sindical Patronal"}},
    {"5.2.1.01",
     "VENDAS",
     {"Comissões sobre Vendas", "Propaganda e Publicidade", "Brindes", "Fretes sobre Vendas",
      "Perdas com Créditos de Liquidação Duvidosa", "Feiras e Exposições"}},
    {"5.3.1.01",
     "DESPESAS FINANCEIRAS",
     {"Juros Passivos", "Despesas Bancárias", "IOF", "Descontos Concedidos", "Variação Cambial Passiva",
      "Multas Moratórias"}},
    {"5.3.2.01",
     "RECEITAS FINANCEIRAS",
     {"Juros Ativos", "Rendimentos de Aplicações Financeiras", "Descontos Obtidos",
      "Variação Cambial Ativa"}},
    {"6.1.1.01",
     "OUTROS RESULTADOS",
     {"Ganho na Alienação de Imobilizado", "(-) Custo do Imobilizado Baixado", "Outras Receitas",
      "Outras Despesas"}},
    {"7.1.1.01",
     "APURAÇÃO DO RESULTADO",
     {"Resultado do Exercício", "Provisão para IRPJ", "Provisão para CSLL"}},
    {"8.1.1.01",
     "COMPENSAÇÃO ATIVA",
     {"Mercadorias em Consignação", "Bens em Comodato", "Garantias Prestadas"}},
    {"9.1.1.01",
     "COMPENSAÇÃO PASSIVA",
     {"Consignações de Mercadorias", "Comodatos de Bens", "Garantias Recebidas"}},
};

// Debit groups: assets, costs, expenses, active memorandum accounts.
constexpr int kNaturezasDemo[9] = {1, -1, -1, 1, 1, -1, -1, 1, -1};
constexpr int kTiposDemo[9] = {1, 2, 3, 3, 3, 3, 3, 3, 3};

std::vector<ContaDemo> MontarContasDemo() {
    std::vector<std::pair<std::string, std::string>> linhas;
    std::vector<int> tipos;
    std::size_t proximoTitulo = 0;
    const auto titulosAte = [&](const std::string& classificacao) {
        // Titles sort before the subgroups they hold.
        while (proximoTitulo < std::size(kTitulosDemo) &&
               std::string(kTitulosDemo[proximoTitulo].classificacao) < classificacao) {
            linhas.emplace_back(kTitulosDemo[proximoTitulo].classificacao,
                                kTitulosDemo[proximoTitulo].descricao);
            tipos.push_back(1);
            ++proximoTitulo;
        }
    };
    for (const auto& s : kSubgruposDemo) {
        titulosAte(s.classificacao);
        linhas.emplace_back(s.classificacao, s.descricao);
        tipos.push_back(1);
        int n = 0;
        for (const char* d : s.contas) {
            linhas.emplace_back(fmt::format("{}.{:03}", s.classificacao, ++n), d);
            tipos.push_back(2);
        }
    }
    titulosAte("~");
    std::vector<ContaDemo> contas;
    for (std::size_t i = 0; i < linhas.size(); ++i) {
        const int grupo = linhas[i].first[0] - '0';
        contas.push_back({.conta = static_cast<std::int64_t>(i + 1),
                          .tipo = tipos[i],
                          .classificacao = linhas[i].first,
                          .descricao = linhas[i].second,
                          .natureza = NaturezaGrupoDemo(grupo)});
    }
    return contas;
}

} // namespace

int NaturezaGrupoDemo(int grupo) {
    return kNaturezasDemo[grupo - 1];
}
int TipoGrupoDemo(int grupo) {
    return kTiposDemo[grupo - 1];
}

const std::vector<ContaDemo>& ContasPlanoDemo() {
    static const std::vector<ContaDemo> contas = MontarContasDemo();
    return contas;
}

std::optional<std::int64_t> ContaAnaliticaDemo(Conexao& con, int empresa, const std::string& descricao) {
    const auto rs =
        ExecutarSQL(con,
                    "SELECT MIN(CONTACTB) FROM PLANOESPEC WHERE CODIGOEMPRESA = :e AND TIPOCONTA = 2 "
                    "AND DESCRCONTA = :d",
                    {Variant(empresa), Variant(descricao)});
    if (rs->RecordCount() == 0 || rs->Valor(0, 0).IsNull()) return std::nullopt;
    return rs->Valor(0, 0).AsInt64();
}

namespace {

const Variant* CampoContaDemo(const CamposValores& conta, std::string_view campo) {
    for (const auto& [nome, valor] : conta)
        if (MesmoTexto(nome, campo)) return &valor;
    return nullptr;
}

// The code and classification first: the register's rules fill the other fields from them, and the
// account's own values come after.
void PreencherContaDemo(TnClientDataSet& ds, const CamposValores& conta) {
    for (const char* chave : {"CODIGOEMPRESA", "CONTACTB", "TIPOCONTA"})
        if (const auto* v = CampoContaDemo(conta, chave)) ds.FieldByName(chave).SetValue(*v);
    // As typed, so that the register checks it against the group's mask.
    if (const auto* v = CampoContaDemo(conta, "CLASSIFCONTA"))
        ds.FieldByName("CLASSIFCONTA").SetText(v->AsString());
    for (const auto& [nome, valor] : conta) {
        if (MesmoTexto(nome, "CODIGOEMPRESA") || MesmoTexto(nome, "CONTACTB") ||
            MesmoTexto(nome, "TIPOCONTA") || MesmoTexto(nome, "CLASSIFCONTA"))
            continue;
        if (auto* f = ds.FindField(nome)) f->SetValue(valor);
    }
    // The register's required fields an account leaves empty, as the imports fill them.
    const auto* natureza = CampoContaDemo(conta, "NATURSALDO");
    const CamposValores padroes{{"TIPOCONTACALC", 1},
                                {"EMITIRBALANCO", 1},
                                {"CTRLSALDO", 1},
                                {"TIPOCOTACAO", 1},
                                {"COTACAO", 1},
                                {"CONTAIMOB", "0"},
                                {"NATURIMOB", natureza ? *natureza : Variant(1)},
                                {"TIPOENCARGO", 1},
                                {"TAXAENCARGO", 0},
                                {"LIMITEENCARGO", 0},
                                {"TIPOCONTROLECONTABIL", "LN"},
                                {"AJUSTEVALORPRESENTE", "0"},
                                {"AJUSTEPATRIMONIAL", "0"},
                                {"IMPAIRMENT", "0"}};
    for (const auto& [nome, valor] : padroes)
        if (auto* f = ds.FindField(nome); f && f->IsNull()) f->SetValue(valor);
}

std::set<std::int64_t> ContasDaEmpresaDemo(Conexao& con, const Variant& empresa) {
    std::set<std::int64_t> contas;
    const auto rs = ExecutarSQL(con, "SELECT CONTACTB FROM PLANOESPEC WHERE CODIGOEMPRESA = :e", {empresa});
    for (std::size_t i = 0; i < rs->RecordCount(); ++i)
        contas.insert(rs->Valor(i, 0).AsInt64());
    return contas;
}

} // namespace

std::size_t GravarContasDemo(Sessao& sessao, const std::vector<CamposValores>& contas) {
    if (contas.empty()) return 0;
    // The register works on the selected company, as on its screen.
    if (const auto* empresa = CampoContaDemo(contas.front(), "CODIGOEMPRESA"))
        sessao.Selecao().SetParam("CodigoEmpresa", *empresa);
    auto modulo = CriarDMNovo("TVornDMPlanoEspec");
    auto& plano = dynamic_cast<TnDMClientDataSet&>(*modulo);
    plano.SetPodeConfigurarVisual(false);
    plano.SetImportacao(true);
    plano.SetVerificaSelecaoManual("");
    plano.FetchRegistros("1 = 0");
    auto& ds = plano.CDS();
    auto& con = sessao.GetConexao();
    std::size_t gravadas = 0;
    // The codes the company's chart has, read once per company.
    std::optional<std::set<std::int64_t>> existentes;
    const auto gravar = [&] {
        plano.Salvar();
        plano.EsvaziarSalvos();
    };
    for (const auto& conta : contas) {
        const auto* empresa = CampoContaDemo(conta, "CODIGOEMPRESA");
        const auto* codigo = CampoContaDemo(conta, "CONTACTB");
        if (!empresa || !codigo) throw ENError("Conta da demonstração sem empresa ou código.");
        if (!MesmoTexto(sessao.Selecao().GetParam("CodigoEmpresa").AsString(), empresa->AsString())) {
            gravar();
            sessao.Selecao().SetParam("CodigoEmpresa", *empresa);
            existentes.reset();
        }
        if (!existentes) existentes = ContasDaEmpresaDemo(con, *empresa);
        if (!existentes->insert(codigo->AsInt64()).second) continue;
        try {
            ds.Append();
            PreencherContaDemo(ds, conta);
            ds.Post();
        } catch (const std::exception& e) {
            if (ds.EmEdicao()) ds.Cancel();
            throw ENError(fmt::format("Conta {} da empresa {} da demonstração não gravada: {}",
                                      codigo->AsString(), empresa->AsString(), e.what()));
        }
        ++gravadas;
    }
    // One save for the run: the register checks every account as it is posted.
    gravar();
    return gravadas;
}

std::vector<CamposValores> ContasDoModeloDemo(Conexao& con, const CopiaContasDemo& copia) {
    Valores valores{Variant(copia.modelo)};
    valores.insert(valores.end(), copia.valores.begin(), copia.valores.end());
    const auto rs =
        ExecutarSQL(con,
                    fmt::format("SELECT * FROM PLANOESPEC WHERE CODIGOEMPRESA = :pModelo AND ({}) "
                                "ORDER BY CLASSIFCONTA, CONTACTB",
                                copia.condicao),
                    valores);
    std::vector<CamposValores> contas;
    for (std::size_t i = 0; i < rs->RecordCount(); ++i) {
        CamposValores conta;
        bool analitica = false;
        for (std::size_t c = 0; c < rs->QtdColunas(); ++c) {
            const auto nome = MaiusculaASCII(rs->Colunas()[c].nome);
            auto valor = rs->Valor(i, c);
            if (nome == "CODIGOEMPRESA") valor = Variant(copia.empresa);
            if (nome == "CONTACTB") valor = Variant(valor.AsInt64() + copia.deslocamento);
            if (nome == "TIPOCONTA") analitica = !valor.IsNull() && valor.AsInt() == 2;
            // Who registered the account and when are the register's to stamp.
            if (nome == "DATAHORACADAST" || nome == "CODIGOUSUARIO" || valor.IsNull()) continue;
            conta.emplace_back(nome, valor);
        }
        if (analitica)
            for (const auto& ajuste : copia.ajustesAnaliticas) {
                std::erase_if(conta, [&](const auto& c) { return MesmoTexto(c.first, ajuste.first); });
                conta.push_back(ajuste);
            }
        contas.push_back(std::move(conta));
    }
    return contas;
}

} // namespace fw::demo
