-- Customers and their orders.
CREATE TABLE customer (
    id INTEGER PRIMARY KEY,
    name VARCHAR(80) NOT NULL
);

/* Orders of the last year,
   largest first. */
SELECT c.name, COUNT(*) AS orders, SUM(o.total) AS total
FROM customer c
INNER JOIN orders o ON o.customer_id = c.id
WHERE o.placed >= '2025-01-01' AND c.name <> 'it''s me'
GROUP BY c.name
ORDER BY total DESC;
